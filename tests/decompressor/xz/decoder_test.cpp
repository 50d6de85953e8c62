// Streams made for a purpose: valid ones, unsupported ones, and ones that break a single rule.

#include "decompressor/xz/decoder.h"

#include <gtest/gtest.h>

#include "lib/bytes.h"
#include "tests/decompressor/xz/judge.h"
#include "tests/decompressor/xz/streams.h"

namespace {

// liblzma goes first, and its ASSERT leaves the function, so a sample that is itself at fault is
// reported as such and our decoder is not blamed for it.
void expect_unpacks(const buffer& packed, const buffer& unpacked) {
    ASSERT_EQ(liblzma_decode(packed, unpacked.size()).result, LZMA_STREAM_END) << "a bad sample";

    // The decoder has to stop at the end of the stream. The four extra bytes look like the start
    // of a second one, and input_used must still be packed.size() with them there.
    for (const buffer& after : {buffer{}, buffer{0xfd, '7', 'z', 0}}) {
        const auto ours = decode(packed + after, unpacked.size());
        EXPECT_EQ(ours.result, XZ_STREAM_END);
        EXPECT_EQ(ours.input_used, packed.size());
        EXPECT_TRUE(ours.output == unpacked);
    }
    // With one byte too little room, a valid stream must end in XZ_BUF_ERROR and not pass for a
    // corrupt one. Empty data is left out because size() - 1 would wrap round to a huge room.
    if (!unpacked.empty()) {
        EXPECT_EQ(decode(packed, unpacked.size() - 1).result, XZ_BUF_ERROR);
    }
}

void expect_unpacks(const std::vector<block>& blocks) {
    for (const lzma_check check : {LZMA_CHECK_CRC32, LZMA_CHECK_NONE}) {
        const stream made = make_stream(blocks, check);
        expect_unpacks(made.packed, made.unpacked);
    }
}

// The control byte of each chunk, without its size bits.
buffer kinds_of(const buffer& chunks) {
    // Walks from header to header and stops at the zero control byte that ends the chunks, so the
    // buffer must have one.
    buffer kinds;
    for (const uint8_t* chunk = chunks.data(); *chunk != 0;) {
        const bool coded = *chunk >= 0x80;
        // The low five bits of a coded chunk's control byte are the top bits of its unpacked size,
        // so they are masked off. A stored chunk keeps its whole byte.
        kinds.push_back(coded ? *chunk & 0xe0 : *chunk);
        const size_t header_size = !coded ? 3 : *chunk < 0xc0 ? 5 : 6;
        // The size field holds the size less one. The stored chunk {0x01, 0, 0, x} has a header of
        // 3 bytes and a field of 0, so the step is 3 + 0 + 1 = 4. In a coded chunk the packed size
        // follows two bytes of unpacked size, hence the offset of 3.
        chunk += header_size + load_be16(chunk + (coded ? 3 : 1)) + 1;
    }
    return kinds;
}

// These streams owe nothing to make_stream, so a mistake in that container cannot hide here. The
// ARM filter works on words of four bytes: sizes 1, 7 and 20,001 leave a tail that it must pass on
// unchanged.
TEST(XzDecoder, UnpacksWhatLiblzmaPacks) {
    for (const size_t size : {0, 1, 4, 7, 20'001}) {
        SCOPED_TRACE(size);
        const buffer code = arm_code(size);
        expect_unpacks(liblzma_encode(code, {lzma2_filter()}, LZMA_CHECK_NONE), code);
        expect_unpacks(
            liblzma_encode(code, {{LZMA_FILTER_ARM, nullptr}, lzma2_filter()}, LZMA_CHECK_CRC32),
            code);
    }
}

// A stored chunk holds at most 64 KiB, so 100,000 bytes of noise take two: 0x01 starts the
// dictionary and 0x02 goes on with it. Among coded chunks 0x80 carries everything on, 0xa0 resets
// the state, 0xc0 also brings properties, and 0xe0 also starts a new dictionary. noise(301) gives
// the same bytes both times, which is what makes the match into a stored chunk possible.
TEST(XzDecoder, UnpacksEveryKindOfChunk) {
    const buffer code = arm_code(1001);
    const struct {
        const char* name;
        std::vector<piece> pieces;
        buffer kinds;  // proof that the encoder made what the row is about
    } cases[] = {
        {"stored", {{noise(100'000)}}, {0x01, 0x02}},
        {"more packed bytes than a chunk holds", {{arm_code(400'000)}}, {0xe0, 0x80}},
        {"more unpacked bytes than a chunk holds", {{buffer(2'200'000, 'x')}}, {0xe0, 0x80}},
        {"a match into a stored chunk", {{noise(301)}, {noise(301) + code}}, {0x01, 0xc0}},
        {"a new state", {{code}, {noise(301)}, {code}}, {0xe0, 0x02, 0xa0}},
        {"new properties", {{code}, {.data = code, .lc = 0, .lp = 4, .pb = 0}}, {0xe0, 0xc0}},
        {"a new dictionary", {{code}, {.data = code, .new_dictionary = true}}, {0xe0, 0xe0}},
        {"a new dictionary, stored",
         {{code}, {.data = noise(301), .new_dictionary = true}, {code}},
         {0xe0, 0x01, 0xc0}},
    };
    for (const auto& [name, pieces, kinds] : cases) {
        SCOPED_TRACE(name);
        const block made = make_block(pieces);
        EXPECT_EQ(kinds_of(made.chunks), kinds);
        expect_unpacks({made});
    }
}

// There are 15 pairs of lc and lp whose sum is at most 4, and five values of pb for each, so 75
// models are tried.
TEST(XzDecoder, UnpacksWithEveryModelThatLzma2Allows) {
    for (uint32_t lc = 0; lc <= 4; lc++) {
        for (uint32_t lp = 0; lc + lp <= 4; lp++) {
            for (uint32_t pb = 0; pb <= 4; pb++) {
                SCOPED_TRACE(testing::Message() << "lc=" << lc << " lp=" << lp << " pb=" << pb);
                expect_unpacks({make_block({piece{arm_code(1000), lc, lp, pb}})});
            }
        }
    }
}

TEST(XzDecoder, UnpacksAnyRunOfBlocks) {
    // The length of 1001 is one more than a multiple of four. Four such blocks in a row start at
    // output offsets 0, 1001, 2002 and 3003, which covers every alignment, while the filter has to
    // count its position from the start of each block.
    const buffer odd = arm_code(1001);
    // A BL instruction in little-endian order. Two of them make a block whose very last word is
    // one that the filter changes.
    const buffer call = {0x00, 0x00, 0x00, 0xeb};
    const block filtered = make_block(odd, {.arm_filter = true});
    // The row of 130 blocks is there for the index: its count no longer fits in seven bits and is
    // written as 0x82, 0x01.
    const struct {
        const char* name;
        std::vector<block> blocks;
    } cases[] = {
        {"an empty one among others", {filtered, make_block(buffer{}), make_block(odd)}},
        {"with stored sizes",
         {make_block(odd, {.packed_size = true}), make_block(odd, {.unpacked_size = true}),
          make_block(arm_code(20'000),
                     {.arm_filter = true, .packed_size = true, .unpacked_size = true})}},
        {"filtered, at every alignment", {filtered, filtered, filtered, filtered}},
        {"filtered, ending in a call", {make_block(call + call, {.arm_filter = true})}},
        {"too many to count in one byte", std::vector(130, make_block(call))},
    };
    for (const auto& [name, blocks] : cases) {
        SCOPED_TRACE(name);
        expect_unpacks(blocks);
    }
}

// The encoder is given a large dictionary, and the header then names a smaller one.
TEST(XzDecoder, AMatchReachesAsFarAsTheDictionaryAndNoFurther) {
    const struct {
        uint8_t code;
        size_t size;
    } dictionaries[] = {{0, 4096}, {1, 6144}, {2, 8192}};

    for (const auto& [code, size] : dictionaries) {
        // One distance is the size of the dictionary and the other is a byte beyond it: for code
        // 0, a match 4096 back must work and one 4097 back must be refused.
        for (const size_t distance : {size, size + 1}) {
            const buffer far = noise(distance);
            // Noise hardly repeats itself, so the long matches in the second copy go back exactly
            // `distance` bytes. As one piece they stay within the data of that piece; as two
            // pieces they reach back into an earlier chunk.
            for (block made : {make_block(far + far), make_block({piece{far}, piece{far}})}) {
                SCOPED_TRACE(testing::Message() << "distance " << distance << " in chunks "
                                                << testing::PrintToString(kinds_of(made.chunks)));
                // make_header puts the LZMA2 filter last, so the final byte of the header is the
                // dictionary code. make_stream computes the header's CRC afterwards, so the change
                // does not show as damage.
                made.header.back() = code;
                EXPECT_EQ(decode(make_stream({made}).packed, 2 * distance).result,
                          distance == size ? XZ_STREAM_END : XZ_DATA_ERROR);
            }
        }
    }
}

// "The .xz File Format", 5.3.1: code 39 stands for 3 GiB.
TEST(XzDecoder, TheLargestDictionariesNeedNoMemory) {
    block made = make_block(arm_code(1000));
    // The heap that decode provides has room for the decoder's own state and no dictionary, so
    // code 39 can pass only if nothing of that size is allocated.
    for (const uint8_t code : {39, 40, 41}) {
        made.header.back() = code;
        EXPECT_EQ(decode(make_stream({made}).packed, 1000).result,
                  code <= 39 ? XZ_STREAM_END : XZ_OPTIONS_ERROR)
            << "code " << +code;
    }
}

TEST(XzDecoder, OtherChecksAndFiltersAreUnsupportedNotCorrupt) {
    // The filters below hold pointers to these options, so they have to live until the last row
    // has been encoded.
    lzma_options_delta delta = {};
    delta.dist = 4;
    lzma_options_bcj offset = {.start_offset = 0x8000};
    const lzma_filter arm = {LZMA_FILTER_ARM, nullptr};
    const lzma_filter lzma2 = lzma2_filter();
    const struct {
        const char* name;
        std::vector<lzma_filter> filters;
        // Rows that are about a filter keep a check that the decoder supports, so the filter is
        // the one thing it can object to.
        lzma_check check = LZMA_CHECK_CRC32;
    } cases[] = {
        {"CRC-64", {lzma2}, LZMA_CHECK_CRC64},
        {"SHA-256", {lzma2}, LZMA_CHECK_SHA256},
        {"Thumb filter", {{LZMA_FILTER_ARMTHUMB, nullptr}, lzma2}},
        {"delta filter", {{LZMA_FILTER_DELTA, &delta}, lzma2}},
        {"ARM filter with a start offset", {{LZMA_FILTER_ARM, &offset}, lzma2}},
        {"ARM filter twice", {arm, arm, lzma2}},
    };
    for (const auto& [name, filters, check] : cases) {
        const buffer packed = liblzma_encode(arm_code(100), filters, check);
        EXPECT_EQ(decode(packed, 100).result, XZ_OPTIONS_ERROR) << name;
    }
}

// Each block would unpack to what its stream promises, were it not for the one rule. Chance damage
// seldom gets that far.
TEST(XzDecoder, RefusesABlockThatBreaksOneRule) {
    // Block flags, then the LZMA2 filter's number, the size of its properties and the dictionary
    // code. make_stream adds the size byte, the padding and the CRC.
    const buffer header = {0x00, 0x21, 1, 0};
    const buffer end = {0x00};
    // The two size bytes hold the size less one, so this is a single zero byte. Control byte 0x02
    // goes on with a dictionary that must already exist, whereas 0x01 starts one.
    const buffer stored = {0x02, 0, 0, 0};
    const buffer stored_new_dictionary = {0x01, 0, 0, 0};
    const buffer valid = stored_new_dictionary + end;
    // A range code of zeros is a literal zero, whatever the model.
    const auto coded = [](uint8_t control, const buffer& properties, uint8_t code_size = 6) {
        // The chunk unpacks to one byte. Starting the range decoder takes five bytes, and the nine
        // bits of a literal (one flag, eight of data) shrink the range enough to need a sixth.
        // Hence a code_size of 5 is a byte short and 7 leaves one over.
        return buffer{control, 0, 0, 0, static_cast<uint8_t>(code_size - 1)} + properties +
               buffer(code_size);
    };
    const buffer first = coded(0xe0, {0});
    // Shows that the parts the rows are built from are valid, so that a refusal below comes from
    // the rule that the row breaks.
    expect_unpacks({{header, valid, {0}}, {header, first + end, {0}}});

    // A properties byte is (pb * 5 + lp) * 9 + lc, so 1 * 9 + 4 gives lp = 1 with lc = 4, and 5 *
    // 9 * 5 gives pb = 5. The size that is too large decodes to 2^32 + 5 while `valid` is 5 bytes
    // long, so a decoder that kept just 32 bits would find it correct.
    const struct {
        const char* name;
        buffer header;
        buffer chunks;
        size_t size;
        xz_ret result = XZ_DATA_ERROR;
    } cases[] = {
        {"a size with a needless byte", {0x80, 0x81, 0x00, 0x21, 1, 0}, valid, 1},
        {"a size that is 2^32 too large",
         {0x40, 0x85, 0x80, 0x80, 0x80, 0x10, 0x21, 1, 0},
         valid,
         1},
        {"a size that outruns the header", {0x80, 0x81, 0x80}, valid, 1},
        {"a filter that outruns the header", {0x00, 0x21, 1}, valid, 1, XZ_OPTIONS_ERROR},
        {"a stored chunk with no dictionary", header, stored + end, 1},
        {"a coded chunk with no dictionary", header, coded(0xc0, {0}) + end, 1},
        {"properties from before the dictionary", header,
         first + stored_new_dictionary + coded(0xa0, {}) + end, 3},
        {"lc + lp = 5", header, coded(0xe0, {1 * 9 + 4}) + end, 1},
        {"pb = 5", header, coded(0xe0, {5 * 9 * 5}) + end, 1},
        {"a byte left over in a chunk", header, coded(0xe0, {0}, 7) + end, 1},
        {"a byte missing from a chunk", header, coded(0xe0, {0}, 5) + end, 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A valid block goes first: nothing that it leaves in the decoder may excuse the next.
        const stream made =
            make_stream({{header, first + end, {0}}, {row.header, row.chunks, buffer(row.size)}});
        // liblzma may give another reason than ours, so it is asked only to refuse.
        EXPECT_NE(liblzma_decode(made.packed, made.unpacked.size()).result, LZMA_STREAM_END);
        EXPECT_EQ(decode(made.packed, made.unpacked.size()).result, row.result);
    }
}

TEST(XzDecoder, RefusesAnIndexNumberWithANeedlessByte) {
    // This index is the indicator, five numbers of one byte each, and two bytes of padding.
    const stream whole = make_stream(std::vector(2, make_block(noise(1))));
    // make_stream records the index's CRC last but one, just before the footer's.
    const crc_field index = whole.crcs.end()[-2];
    for (size_t number = index.start + 1; number < index.end - 2; number++) {
        SCOPED_TRACE(number - index.start);
        stream longer = whole;
        buffer& packed = longer.packed;
        // Dropping a byte of padding makes up for the byte inserted below. The index keeps its
        // length, so the recorded CRC offsets and the size in the footer stay right.
        packed.erase(packed.begin() + index.end - 1);
        // A continuation bit followed by a zero byte leaves the value as it was: the block count 2
        // becomes 0x82, 0x00. The encoding is then the only thing wrong.
        packed[number] |= 0x80;
        packed.insert(packed.begin() + number + 1, 0);
        mend_crcs(longer);
        EXPECT_EQ(liblzma_decode(packed, 2).result, LZMA_DATA_ERROR);
        EXPECT_EQ(decode(packed, 2).result, XZ_DATA_ERROR);
    }
}

}  // namespace
