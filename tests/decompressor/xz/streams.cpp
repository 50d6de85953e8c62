/*
 * Builds XZ streams whose parts can be changed one at a time. make_block has liblzma encode the
 * chunks and then writes a block header to match; make_stream wraps the blocks in stream header,
 * index and footer. Along the way it records where each container CRC lies and what it covers, and
 * mend_crcs fills them all in at the end or again after a test has changed the bytes. The sample
 * data is seeded by its size, so equal sizes give equal bytes in every run.
 */
#include "tests/decompressor/xz/streams.h"

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr lzma_filter ARM_FILTER = {LZMA_FILTER_ARM, nullptr};
constexpr lzma_filter END_OF_FILTERS = {LZMA_VLI_UNKNOWN, nullptr};

// Seven bits to a byte, lowest first, with the top bit set on all but the last: 300 becomes 0xac,
// 0x02.
void append_number(buffer& to, uint64_t number) {
    for (; number >= 0x80; number >>= 7)
        to.push_back(number | 0x80);
    to.push_back(number);
}

void pad(buffer& part) {
    part.resize((part.size() + 3) / 4 * 4);
}

// Leaves the CRC's value to mend_crcs.
void append_with_crc(stream& to, const buffer& part) {
    // Offsets are kept instead of pointers because the buffer moves as it grows. The four bytes
    // for the CRC are zero until then.
    const size_t start = to.packed.size();
    const size_t end = start + part.size();
    to.packed = to.packed + part + buffer(4);
    to.crcs.push_back({.at = end, .start = start, .end = end});
}

lzma_options_lzma lzma2_options(uint32_t dictionary_size) {
    lzma_options_lzma options = {};
    EXPECT_FALSE(lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT));
    options.dict_size = dictionary_size;
    return options;
}

// Makes a single call to lzma_code, so the buffer must hold all that the call produces. The
// encoder keeps its state, so that the next piece can refer to this one.
buffer encode(lzma_stream& encoder, const buffer& data, lzma_action action) {
    buffer packed(lzma_stream_buffer_bound(data.size()));
    encoder.next_in = data.data();
    encoder.avail_in = data.size();
    encoder.next_out = packed.data();
    encoder.avail_out = packed.size();
    EXPECT_EQ(lzma_code(&encoder, action), LZMA_STREAM_END);
    packed.resize(packed.size() - encoder.avail_out);
    return packed;
}

buffer make_chunks(const std::vector<piece>& pieces, const block_options& options) {
    lzma_options_lzma lzma2 = lzma2_options(options.dictionary_size);
    // The chain points at `lzma2`, so the changes made to it in the loop reach the encoder at the
    // next set-up. Starting at chain + 1 skips the ARM filter.
    const lzma_filter chain[] = {ARM_FILTER, {LZMA_FILTER_LZMA2, &lzma2}, END_OF_FILTERS};
    const lzma_filter* filters = options.arm_filter ? chain : chain + 1;

    buffer chunks;
    lzma_stream encoder = LZMA_STREAM_INIT;
    for (const piece& next : pieces) {
        lzma2.lc = next.lc;
        lzma2.lp = next.lp;
        lzma2.pb = next.pb;
        // Setting up the raw encoder again starts with an empty dictionary, while
        // lzma_filters_update changes the properties and keeps the dictionary. Pieces are told
        // apart by address, since two may have equal contents.
        const bool anew = &next == &pieces.front() || next.new_dictionary;
        const auto set_up = anew ? lzma_raw_encoder : lzma_filters_update;
        EXPECT_EQ(set_up(&encoder, filters), LZMA_OK);
        // A flush ends the chunk but writes no end marker, so more chunks can follow, even from an
        // encoder that was set up anew. The last piece finishes, which adds the zero byte.
        const lzma_action action = &next == &pieces.back() ? LZMA_FINISH : LZMA_SYNC_FLUSH;
        chunks = chunks + encode(encoder, next.data, action);
    }
    lzma_end(&encoder);
    return chunks;
}

// Needs the block's chunks and unpacked data in place, as their sizes go into the header. The
// optional sizes come before the filters, and LZMA2 comes last, where tests expect to find the
// dictionary code.
buffer make_header(const block& made, const block_options& options) {
    buffer header(1);
    if (options.packed_size) {
        header[0] |= 0x40;
        append_number(header, made.chunks.size());
    }
    if (options.unpacked_size) {
        header[0] |= 0x80;
        append_number(header, made.unpacked.size());
    }
    if (options.arm_filter) {
        header[0] |= 0x01;
        header = header + buffer{LZMA_FILTER_ARM, 0};
    }
    lzma_options_lzma lzma2 = lzma2_options(options.dictionary_size);
    const lzma_filter filter = {LZMA_FILTER_LZMA2, &lzma2};
    uint8_t dictionary_code = 0;
    EXPECT_EQ(lzma_properties_encode(&filter, &dictionary_code), LZMA_OK);
    return header + buffer{LZMA_FILTER_LZMA2, 1, dictionary_code};
}

// Returns the block's size without its padding, as the index wants it.
size_t append_block(stream& to, const block& next, lzma_check check) {
    buffer header = buffer(1) + next.header;
    pad(header);
    // The CRC is not counted: a header of 4 bytes gains the size byte, is padded to 8 and stores
    // 2, though it takes up 12 bytes with its CRC.
    header[0] = header.size() / 4;
    append_with_crc(to, header);

    to.packed = to.packed + next.chunks;
    // Padding the whole stream pads just the chunks, because everything before them already ends
    // on a multiple of four.
    pad(to.packed);
    if (check == LZMA_CHECK_CRC32)
        append_le32(to.packed, lzma_crc32(next.unpacked.data(), next.unpacked.size(), 0));
    to.unpacked = to.unpacked + next.unpacked;
    return header.size() + 4 + next.chunks.size() + lzma_check_size(check);
}

}  // namespace

buffer operator+(buffer front, const buffer& back) {
    front.insert(front.end(), back.begin(), back.end());
    return front;
}

void append_le32(buffer& to, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        to.push_back(value >> shift);
}

buffer arm_code(size_t size) {
    // PUSH, MOV, LDR, POP, and two that the filter must leave alone: B and BLNE.
    constexpr uint32_t others[] = {0xe92d4010, 0xe1a04000, 0xe5940008,
                                   0xe8bd8010, 0xeafffff0, 0x1b000010};
    std::mt19937 random(size);
    buffer code;
    while (code.size() < size) {
        // The shift leaves 24 random bits for the offset, below the 0xeb that marks a BL
        // instruction.
        const uint32_t call = 0xeb000000 | random() >> 8;
        append_le32(code, random() % 8 == 0 ? call : others[random() % std::size(others)]);
    }
    // Cuts the last word short if need be: for a size of 1001, 251 words make 1004 bytes and three
    // are dropped.
    code.resize(size);
    return code;
}

buffer noise(size_t size) {
    std::mt19937 random(size);
    buffer data(size);
    for (uint8_t& byte : data)
        byte = random();
    return data;
}

block make_block(const std::vector<piece>& pieces, const block_options& options) {
    block made = {.header = {}, .chunks = make_chunks(pieces, options), .unpacked = {}};
    for (const piece& next : pieces)
        made.unpacked = made.unpacked + next.data;
    made.header = make_header(made, options);
    return made;
}

block make_block(const buffer& data, const block_options& options) {
    return make_block({piece{data}}, options);
}

stream make_stream(const std::vector<block>& blocks, lzma_check check) {
    const buffer flags = {0, static_cast<uint8_t>(check)};
    stream made = {.packed = {0xfd, '7', 'z', 'X', 'Z', 0}, .unpacked = {}, .crcs = {}};
    append_with_crc(made, flags);

    buffer index = {0};
    append_number(index, blocks.size());
    for (const block& next : blocks) {
        append_number(index, append_block(made, next, check));
        append_number(index, next.unpacked.size());
    }
    pad(index);
    append_with_crc(made, index);

    const size_t footer = made.packed.size();
    // The footer's CRC stands before the six bytes it covers: four of index size and two of flags.
    made.crcs.push_back({.at = footer, .start = footer + 4, .end = footer + 10});
    append_le32(made.packed, 0);
    // The field is the index's full size in words, less one. An index of 8 bytes has 12 with its
    // CRC, which is 3 words, so 2 is stored.
    append_le32(made.packed, index.size() / 4);
    made.packed = made.packed + flags + buffer{'Y', 'Z'};
    mend_crcs(made);
    return made;
}

// Relies on the recorded offsets, so a change that moves a field or its range must not come before
// this call. No CRC lies within the range of another, so their order does not matter.
void mend_crcs(stream& damaged) {
    for (const auto& [at, start, end] : damaged.crcs) {
        const uint32_t crc = lzma_crc32(&damaged.packed[start], end - start, 0);
        for (int i = 0; i < 4; i++)
            damaged.packed[at + i] = crc >> 8 * i;
    }
}

buffer liblzma_encode(const buffer& data, std::vector<lzma_filter> filters, lzma_check check) {
    filters.push_back(END_OF_FILTERS);
    lzma_stream encoder = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_stream_encoder(&encoder, filters.data(), check), LZMA_OK);
    const buffer packed = encode(encoder, data, LZMA_FINISH);
    lzma_end(&encoder);
    return packed;
}

lzma_filter lzma2_filter() {
    // Static, because the returned filter points to it and is used after this function has
    // returned.
    static lzma_options_lzma options = lzma2_options(64 << 10);
    return {LZMA_FILTER_LZMA2, &options};
}
