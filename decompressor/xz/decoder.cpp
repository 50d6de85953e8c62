// The container, as "The .xz File Format" lays it out: stream header, blocks, index, footer.

#include "decompressor/xz/decoder.h"

#include <string.h>

#include "decompressor/heap.h"
#include "decompressor/xz/arm_filter.h"
#include "decompressor/xz/crc32.h"
#include "decompressor/xz/input.h"
#include "decompressor/xz/lzma2.h"
#include "lib/bytes.h"

namespace {

constexpr uint8_t HEADER_MAGIC[] = {0xfd, '7', 'z', 'X', 'Z', 0x00};
constexpr uint8_t FOOTER_MAGIC[] = {'Y', 'Z'};
constexpr uint8_t INDEX_INDICATOR = 0x00;
constexpr size_t CRC_SIZE = 4;

// The two stream flag bytes, as a little-endian number.
constexpr size_t STREAM_FLAGS_SIZE = 2;
constexpr uint32_t FLAGS_CHECK_NONE = 0x0000;
constexpr uint32_t FLAGS_CHECK_CRC32 = 0x0100;

constexpr uint8_t BLOCK_HAS_TWO_FILTERS = 0x01;
constexpr uint8_t BLOCK_HAS_PACKED_SIZE = 0x40;
constexpr uint8_t BLOCK_HAS_UNPACKED_SIZE = 0x80;
constexpr uint8_t BLOCK_SUPPORTED_FLAGS =
    BLOCK_HAS_TWO_FILTERS | BLOCK_HAS_PACKED_SIZE | BLOCK_HAS_UNPACKED_SIZE;

// A filter is named by its ID and the number of its property bytes.
constexpr uint8_t ARM_FILTER[] = {0x07, 0};
constexpr uint8_t LZMA2_FILTER[] = {0x21, 1};
constexpr uint8_t LARGEST_DICTIONARY_CODE = 39;  // 3 GiB; the next stands for all of 4 GiB

struct block_header {
    uint8_t flags;
    uint32_t packed_size;    // if the flags say so
    uint32_t unpacked_size;  // if the flags say so
    uint32_t dictionary_size;
};

// The sizes of any number of blocks, in constant room. The index must come to the same.
struct block_summary {
    uint32_t count;
    uint32_t sizes_crc;

    bool operator==(const block_summary&) const = default;
};

void add_block(block_summary& summary, uint32_t unpadded_size, uint32_t unpacked_size) {
    const uint32_t sizes[] = {unpadded_size, unpacked_size};
    summary.count++;
    summary.sizes_crc = xz_crc32(sizes, sizeof(sizes), summary.sizes_crc);
}

// Each take_* steps over one field, and fails if that is wrong or cut short.

template <size_t size>
bool take_exactly(xz_input& input, const uint8_t (&wanted)[size]) {
    const uint8_t* bytes = take(input, size);
    return bytes != nullptr && memcmp(bytes, wanted, size) == 0;
}

bool take_crc_of(xz_input& input, const uint8_t* data, size_t size) {
    const uint8_t* crc = take(input, CRC_SIZE);
    return crc != nullptr && load_le32(crc) == xz_crc32(data, size);
}

bool take_zeros(xz_input& input, size_t count) {
    while (count-- > 0) {
        const uint8_t* byte = take(input, 1);
        if (byte == nullptr || *byte != 0)
            return false;
    }
    return true;
}

// Padding makes all since `start` a multiple of four bytes.
bool take_padding(xz_input& input, const uint8_t* start) {
    return take_zeros(input, (start - input.next) & 3);
}

// Seven bits a byte, lowest first, in the shortest form. The format allows 63 bits, but more than
// 32 cannot describe anything in our memory.
bool take_number(xz_input& input, uint32_t& number) {
    number = 0;
    for (int shift = 0; const uint8_t* byte = take(input, 1); shift += 7) {
        if (shift == 28 && *byte > 0x0f)
            return false;
        number |= (*byte & 0x7fU) << shift;
        if (*byte < 0x80)
            return *byte != 0 || shift == 0;
    }
    return false;
}

xz_ret read_stream_header(xz_input& input, uint32_t& stream_flags) {
    if (!take_exactly(input, HEADER_MAGIC))
        return XZ_FORMAT_ERROR;
    const uint8_t* flags = take(input, STREAM_FLAGS_SIZE);
    if (flags == nullptr || !take_crc_of(input, flags, STREAM_FLAGS_SIZE))
        return XZ_DATA_ERROR;
    stream_flags = load_le16(flags);
    const bool supported = stream_flags == FLAGS_CHECK_NONE || stream_flags == FLAGS_CHECK_CRC32;
    return supported ? XZ_OK : XZ_OPTIONS_ERROR;
}

// `fields` is the rest of a block header: the filters, then zeros.
bool read_filter_chain(xz_input& fields, block_header& header) {
    if ((header.flags & BLOCK_HAS_TWO_FILTERS) != 0 && !take_exactly(fields, ARM_FILTER))
        return false;
    if (!take_exactly(fields, LZMA2_FILTER))
        return false;
    const uint8_t* code = take(fields, 1);
    if (code == nullptr || *code > LARGEST_DICTIONARY_CODE)
        return false;
    header.dictionary_size = (2U + *code % 2) << (*code / 2 + 11);
    return take_zeros(fields, fields.end - fields.next);
}

// The caller has seen the first byte: the header's size in words, not counting its CRC.
xz_ret read_block_header(xz_input& input, block_header& header) {
    const size_t size = *input.next * size_t{4};
    const uint8_t* bytes = take(input, size);
    if (bytes == nullptr || !take_crc_of(input, bytes, size))
        return XZ_DATA_ERROR;

    header.flags = bytes[1];
    if ((header.flags & ~BLOCK_SUPPORTED_FLAGS) != 0)
        return XZ_OPTIONS_ERROR;
    xz_input fields = {bytes + 2, bytes + size};
    if ((header.flags & BLOCK_HAS_PACKED_SIZE) != 0 && !take_number(fields, header.packed_size))
        return XZ_DATA_ERROR;
    if ((header.flags & BLOCK_HAS_UNPACKED_SIZE) != 0 && !take_number(fields, header.unpacked_size))
        return XZ_DATA_ERROR;
    return read_filter_chain(fields, header) ? XZ_OK : XZ_OPTIONS_ERROR;
}

xz_ret decode_block(lzma2_decoder& lzma2, bool checked, xz_input& input, xz_buf& output,
                    block_summary& blocks) {
    const uint8_t* start = input.next;
    block_header header = {};
    if (const xz_ret result = read_block_header(input, header); result != XZ_OK)
        return result;

    const uint8_t* packed = input.next;
    uint8_t* unpacked = output.out + output.out_pos;
    if (const xz_ret result = decode_lzma2(lzma2, header.dictionary_size, input, output);
        result != XZ_OK)
        return result;
    const size_t packed_size = input.next - packed;
    const size_t unpacked_size = output.out + output.out_pos - unpacked;
    if ((header.flags & BLOCK_HAS_PACKED_SIZE) != 0 && header.packed_size != packed_size)
        return XZ_DATA_ERROR;
    if ((header.flags & BLOCK_HAS_UNPACKED_SIZE) != 0 && header.unpacked_size != unpacked_size)
        return XZ_DATA_ERROR;
    add_block(blocks, input.next - start + (checked ? CRC_SIZE : 0), unpacked_size);

    // Only now: until the block's end, these bytes were the dictionary.
    if ((header.flags & BLOCK_HAS_TWO_FILTERS) != 0)
        undo_arm_filter(unpacked, unpacked_size);

    if (!take_padding(input, start) || (checked && !take_crc_of(input, unpacked, unpacked_size)))
        return XZ_DATA_ERROR;
    return XZ_OK;
}

bool take_index(xz_input& input, const block_summary& blocks) {
    const uint8_t* start = input.next;
    uint32_t count = 0;
    if (!take_exactly(input, {INDEX_INDICATOR}) || !take_number(input, count))
        return false;

    block_summary listed = {};
    while (listed.count < count) {
        uint32_t unpadded_size = 0;
        uint32_t unpacked_size = 0;
        if (!take_number(input, unpadded_size) || !take_number(input, unpacked_size))
            return false;
        add_block(listed, unpadded_size, unpacked_size);
    }
    return listed == blocks && take_padding(input, start) &&
           take_crc_of(input, start, input.next - start);
}

// A CRC of the next two fields, the index size in words less one, the stream flags, the magic.
bool take_footer(xz_input& input, size_t index_size, uint32_t stream_flags) {
    constexpr size_t fields_size = sizeof(uint32_t) + STREAM_FLAGS_SIZE;
    const uint8_t* footer = take(input, CRC_SIZE + fields_size);
    if (footer == nullptr)
        return false;
    const uint8_t* fields = footer + CRC_SIZE;
    return load_le32(footer) == xz_crc32(fields, fields_size) &&
           load_le32(fields) == index_size / 4 - 1 &&
           load_le16(fields + sizeof(uint32_t)) == stream_flags &&
           take_exactly(input, FOOTER_MAGIC);
}

}  // namespace

struct xz_dec {
    lzma2_decoder lzma2;
};

xz_dec* xz_dec_init(xz_mode /*mode*/, uint32_t /*dict_max*/) {
    return static_cast<xz_dec*>(heap_alloc(sizeof(xz_dec)));
}

xz_ret xz_dec_run(xz_dec* decoder, xz_buf* buffers) {
    xz_input input = {buffers->in + buffers->in_pos, buffers->in + buffers->in_size};
    uint32_t stream_flags = 0;
    xz_ret result = read_stream_header(input, stream_flags);

    block_summary blocks = {};
    const bool checked = stream_flags == FLAGS_CHECK_CRC32;
    while (result == XZ_OK && input.next != input.end && *input.next != INDEX_INDICATOR)
        result = decode_block(decoder->lzma2, checked, input, *buffers, blocks);
    if (result != XZ_OK)
        return result;

    const uint8_t* index = input.next;
    if (!take_index(input, blocks) || !take_footer(input, input.next - index, stream_flags))
        return XZ_DATA_ERROR;
    buffers->in_pos = input.next - buffers->in;
    return XZ_STREAM_END;
}

void xz_dec_end(xz_dec* decoder) {
    heap_release(decoder);
}
