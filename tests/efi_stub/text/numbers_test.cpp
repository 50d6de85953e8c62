/*
 * Checks the number parsers on tables of texts, each with the value to read and the rest that must
 * be left over. Single numbers come first, then the item that reads one number and its separator,
 * and last the lists with their ranges and limits.
 */
#include "efi_stub/text/numbers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Base 0 goes by the prefix: 0x is hexadecimal, 0 octal and anything else decimal, so "08" reads 0
// and leaves the 8. A value that is too large wraps: 2^64 + 3 reads as 3.
TEST(Numbers, Unsigned) {
    const struct {
        const char* text;
        uint32_t base;
        uint64_t value;
        const char* rest;
    } cases[] = {
        {"190,", 0, 190, ","},
        {"0x1f", 0, 31, ""},
        {"0XaFg", 0, 0xaf, "g"},
        {"017", 0, 15, ""},
        {"08", 0, 0, "8"},
        {"0xg", 0, 0, "xg"},
        {"0", 0, 0, ""},
        {"", 0, 0, ""},

        {"012ab", 10, 12, "ab"},
        {"0x768", 10, 0, "x768"},  // as in a resolution
        {"ff", 16, 255, ""},
        {"0xg", 16, 0, "g"},
        {"178", 8, 15, "8"},

        {" 1", 10, 0, " 1"},
        {"+1", 10, 0, "+1"},
        {"18446744073709551615", 10, UINT64_MAX, ""},
        {"18446744073709551619", 10, 3, ""},
    };
    for (const auto& [text, base, value, rest] : cases) {
        SCOPED_TRACE(text);
        const char* end = nullptr;
        EXPECT_EQ(parse_unsigned(text, &end, base), value);
        EXPECT_STREQ(end, rest);
        EXPECT_EQ(parse_unsigned(text, nullptr, base), value);
    }
}

// The number keeps only its low 32 bits, so -0x100000005 gives -5. A minus is consumed even when
// no digit follows, but a plus is not.
TEST(Numbers, Signed) {
    const struct {
        const char* text;
        int32_t value;
        const char* rest;
    } cases[] = {
        {"12-", 12, "-"},         {"-0x10", -16, ""}, {"-2147483648", INT32_MIN, ""},
        {"-0x100000005", -5, ""}, {"--1", 0, "-1"},   {"+1", 0, "+1"},
    };
    for (const auto& [text, value, rest] : cases) {
        const char* end = nullptr;
        EXPECT_EQ(parse_signed(text, &end, 0), value) << text;
        EXPECT_STREQ(end, rest) << text;
    }
}

TEST(Numbers, Sizes) {
    const struct {
        const char* text;
        uint64_t value;
        const char* rest;
    } cases[] = {
        {"3", 3, ""},           {"3x", 3, "x"},
        {"4kk", 4096, "k"},     {"0x10M", 16 << 20, ""},
        {"5G", 5ULL << 30, ""}, {"1t", 1ULL << 40, ""},
        {"1P", 1ULL << 50, ""}, {"17e", 1ULL << 60, ""},  // 2^64 is lost
        {"0x1E", 30, ""},                                 // the E is a digit here
    };
    for (const auto& [text, value, rest] : cases) {
        SCOPED_TRACE(text);
        const char* end = nullptr;
        EXPECT_EQ(parse_size(text, &end), value);
        EXPECT_STREQ(end, rest);
        EXPECT_EQ(parse_size(text, nullptr), value);
    }
}

// Marks a place that must not be written.
constexpr int32_t UNTOUCHED = 999;

// A comma is passed over but the hyphen of a range is left, so "5-6" leaves "-6". Empty or null
// text stores nothing, while ",1" stores a 0 although it starts with no item.
TEST(Numbers, AnItemSaysWhatFollowsIt) {
    const struct {
        const char* text;
        int_item_result result;
        int32_t value;
        const char* rest;
    } cases[] = {
        {nullptr, INT_ITEM_NONE, UNTOUCHED, nullptr},
        {"", INT_ITEM_NONE, UNTOUCHED, ""},
        {",1", INT_ITEM_NONE, 0, ",1"},
        {"-,", INT_ITEM_NONE, 0, ","},
        {"0x10 1", INT_ITEM_LAST, 16, " 1"},
        {"-5,6", INT_ITEM_MORE, -5, "6"},
        {"5-6", INT_ITEM_RANGE, 5, "-6"},
    };
    for (const auto& [text, result, value, rest] : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        const char* next = text;
        int32_t read = UNTOUCHED;
        EXPECT_EQ(parse_int_item(next, &read), result);
        EXPECT_EQ(read, value);
        EXPECT_STREQ(next, rest);

        next = text;
        EXPECT_EQ(parse_int_item(next, nullptr), result);
    }
}

// The array is a heap block of just the expected size, so the sanitizer sees any store outside it.
TEST(Numbers, Lists) {
    // The capacity includes the count in front, so 3 leaves room for two numbers. A capacity of 0
    // only counts, and still stores the count. For "1-9,20" with 4 the numbers 1 to 3 fit, but the
    // count is 8: all of the range except its end, which is left in the rest. Counts stop at
    // INT32_MAX rather than wrap.
    const struct {
        const char* text;
        uint32_t capacity;
        std::vector<int32_t> expected;  // the count, and then the numbers
        const char* rest;
    } cases[] = {
        {"1-3,7 8", 6, {4, 1, 2, 3, 7, UNTOUCHED}, " 8"},
        {"-2--1,5-5", 5, {3, -2, -1, 5, UNTOUCHED}, ""},
        {"", 2, {0, UNTOUCHED}, ""},
        {"1,5-3,7", 4, {1, 1, 5, UNTOUCHED}, "3,7"},  // the 5 is not counted

        {"1,2,3", 3, {2, 1, 2}, "3"},
        {"1", 1, {0}, "1"},
        {"1-9,20", 4, {8, 1, 2, 3}, "9,20"},
        {"1-3,7", 0, {4}, ""},

        // Ranges whose length, or whose end as an index, does not fit in 32 signed bits.
        {"7,0-2147483647", 4, {INT32_MAX, 7, 0, 1}, "2147483647"},
        {"-2147483648-2147483647", 3, {INT32_MAX, INT32_MIN, INT32_MIN + 1}, "2147483647"},
        {"2147483647--2147483648", 3, {0, INT32_MAX, UNTOUCHED}, "-2147483648"},
        {"0-2147483647,0-2147483647,1", 0, {INT32_MAX}, ""},
    };
    for (const auto& [text, capacity, expected, rest] : cases) {
        std::vector<int32_t> values(expected.size(), UNTOUCHED);
        EXPECT_STREQ(parse_int_list(text, capacity, values.data()), rest) << text;
        EXPECT_EQ(values, expected) << text;
    }
}

}  // namespace
