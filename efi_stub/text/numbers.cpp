#include "efi_stub/text/numbers.h"

#include <string.h>

#include <algorithm>

#include "efi_stub/text/char_class.h"
#include "efi_stub/text/words.h"

namespace {

// Too large for any base if the character is no digit.
uint32_t digit_value(char character) {
    if (!is_hex_digit(character))
        return UINT32_MAX;
    return is_digit(character) ? character - '0' : (character | LOWER_CASE_BIT) - 'a' + 10;
}

}  // namespace

uint64_t parse_unsigned(const char* text, const char** end, uint32_t base) {
    const bool has_hex_prefix = text[0] == '0' && (text[1] | LOWER_CASE_BIT) == 'x';
    if (base == 0)
        base = has_hex_prefix && is_hex_digit(text[2]) ? 16 : text[0] == '0' ? 8 : 10;
    if (base == 16 && has_hex_prefix)
        text += 2;

    uint64_t value = 0;
    for (uint32_t digit; (digit = digit_value(*text)) < base; text++)
        value = value * base + digit;
    if (end != nullptr)
        *end = text;
    return value;
}

int32_t parse_signed(const char* text, const char** end, uint32_t base) {
    const bool negative = take(text, '-');
    const uint64_t magnitude = parse_unsigned(text, end, base);
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

uint64_t parse_size(const char* text, const char** end) {
    static constexpr char SUFFIXES[] = "kmgtpe";
    uint64_t value = parse_unsigned(text, &text, 0);
    if (const char* suffix = strchr(SUFFIXES, *text | LOWER_CASE_BIT)) {
        value <<= 10 * (suffix - SUFFIXES + 1);
        text++;
    }
    if (end != nullptr)
        *end = text;
    return value;
}

int_item_result parse_int_item(const char*& text, int32_t* value) {
    if (text == nullptr || *text == '\0')
        return INT_ITEM_NONE;

    const char* digits = *text == '-' ? text + 1 : text;
    const int32_t number = parse_signed(text, &text, 0);
    if (value != nullptr)
        *value = number;
    if (text == digits)
        return INT_ITEM_NONE;
    if (take(text, ','))
        return INT_ITEM_MORE;
    return *text == '-' ? INT_ITEM_RANGE : INT_ITEM_LAST;
}

const char* parse_int_list(const char* text, uint32_t capacity, int32_t* values) {
    int64_t next = 1;  // a single range may span 2^32 numbers
    while (capacity == 0 || next < capacity) {
        int32_t& slot = values[capacity != 0 ? next : 0];
        const int_item_result result = parse_int_item(text, &slot);
        if (result == INT_ITEM_NONE)
            break;

        if (result == INT_ITEM_RANGE) {
            // The upper end stays in the text, to be read again as the next item.
            const int64_t first = slot;
            const int64_t length = parse_signed(++text, nullptr, 0) - first;
            if (length < 0)
                break;
            for (int64_t i = 0; i < length && next + i < capacity; i++)
                values[next + i] = static_cast<int32_t>(first + i);
            next += length;
        } else {
            next++;
            if (result == INT_ITEM_LAST)
                break;
        }
    }
    values[0] = static_cast<int32_t>(std::min<int64_t>(next - 1, INT32_MAX));
    return text;
}
