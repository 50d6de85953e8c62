// What UTF-8 and UTF-16 have to know of each other.
#pragma once

#include <stdint.h>

// UTF-16 writes a code point from FIRST_PAIRED on as two surrogates, with ten bits in each.
constexpr uint32_t HIGH_SURROGATE = 0xd800;
constexpr uint32_t LOW_SURROGATE = 0xdc00;
constexpr uint32_t SURROGATE_RANGE = 0x400;
constexpr uint32_t FIRST_PAIRED = 0x10000;

constexpr uint32_t REPLACEMENT_CHARACTER = 0xfffd;
constexpr uint32_t LAST_CODE_POINT = 0x10ffff;

// Every byte of a UTF-8 character but the first is 10xxxxxx.
constexpr uint8_t UTF8_CONTINUATION = 0x80;
constexpr uint8_t UTF8_CONTINUATION_VALUE = 0x3f;
constexpr int UTF8_CONTINUATION_BITS = 6;

constexpr bool is_high_surrogate(uint32_t unit) {
    return unit - HIGH_SURROGATE < SURROGATE_RANGE;
}

constexpr bool is_low_surrogate(uint32_t unit) {
    return unit - LOW_SURROGATE < SURROGATE_RANGE;
}

constexpr bool is_surrogate(uint32_t unit) {
    return unit - HIGH_SURROGATE < 2 * SURROGATE_RANGE;
}

constexpr uint32_t utf8_length(uint32_t code_point) {
    return code_point < 0x80 ? 1 : code_point < 0x800 ? 2 : code_point < FIRST_PAIRED ? 3 : 4;
}
