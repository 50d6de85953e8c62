#include "decompressor/xz/crc32.h"

#include <bit>

#include "image/address_table.h"

namespace {

constexpr uint32_t REFLECTED_POLYNOMIAL = 0xedb88320;

using aliasing_word [[gnu::may_alias]] = uint32_t;
static_assert(std::endian::native == std::endian::little, "a word must hold its first byte lowest");

// Shifts out the low byte, into which the next byte of data has been mixed.
uint32_t shift_out_byte(const uint32_t* table, uint32_t crc) {
    return table[crc & 0xff] ^ crc >> 8;
}

}  // namespace

void xz_crc32_init() {
    for (uint32_t byte = 0; byte < 256; byte++) {
        uint32_t crc = byte;
        for (int bit = 0; bit < 8; bit++)
            crc = crc >> 1 ^ ((crc & 1) != 0 ? REFLECTED_POLYNOMIAL : 0);
        global_offset_table.crc32_table[byte] = crc;
    }
}

uint32_t xz_crc32(const void* data, size_t size, uint32_t crc) {
    const uint32_t* table = global_offset_table.crc32_table;
    const auto* next = static_cast<const uint8_t*>(data);
    const uint8_t* end = next + size;
    crc = ~crc;

    // The whole kernel passes through here, and it starts on a word.
    // Loading words nearly halves the cost.
    if (reinterpret_cast<uintptr_t>(next) % 4 == 0) {
        for (const uint8_t* words_end = end - size % 4; next != words_end; next += 4) {
            crc ^= *reinterpret_cast<const aliasing_word*>(next);
            crc = shift_out_byte(table, crc);
            crc = shift_out_byte(table, crc);
            crc = shift_out_byte(table, crc);
            crc = shift_out_byte(table, crc);
        }
    }
    for (; next != end; next++)
        crc = shift_out_byte(table, crc ^ *next);
    return ~crc;
}
