/*
 * Compares the 256 entries of the class table with expectations built in another way: the host's C
 * functions for ASCII, and a few Latin-1 ranges for the rest. The predicates are then called with
 * every char value.
 */
#include "efi_stub/text/char_class.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

TEST(CharClass, AsciiIsAsInTheCLocale) {
    for (int code = 0; code < 0x80; code++) {
        // An entry is a set of bits: 'A' is upper case and a hex letter, a tab is a control and
        // white space, but '7' is just a digit.
        const int expected =
            (std::isupper(code) ? CHAR_UPPER : 0) | (std::islower(code) ? CHAR_LOWER : 0) |
            (std::isdigit(code) ? CHAR_DIGIT : 0) | (std::iscntrl(code) ? CHAR_CONTROL : 0) |
            (std::ispunct(code) ? CHAR_PUNCTUATION : 0) |
            (std::isspace(code) ? CHAR_WHITE_SPACE : 0) |
            (std::isxdigit(code) && std::isalpha(code) ? CHAR_HEX_LETTER : 0) |
            (code == ' ' ? CHAR_HARD_SPACE : 0);
        EXPECT_EQ(char_class_table[code], expected) << code;
    }
}

TEST(CharClass, TheUpperHalfIsLatin1) {
    const auto classes_of = [](char32_t code) -> int {
        if (code == U'\u00a0')
            return CHAR_WHITE_SPACE | CHAR_HARD_SPACE;
        if (code < U'¡')
            return 0;
        if (code < U'À' || code == U'×' || code == U'÷')
            return CHAR_PUNCTUATION;
        return code < U'ß' ? CHAR_UPPER : CHAR_LOWER;
    };
    for (int code = 0x80; code < 0x100; code++)
        EXPECT_EQ(char_class_table[code], classes_of(code)) << code;
}

// A plain char is signed on some machines, and must not index the table as it is.
TEST(CharClass, ThePredicatesTakeAnyByte) {
    for (int code = 0; code < 0x100; code++) {
        const auto byte = static_cast<char>(code);
        // The no-break space 0xa0 is white space to the stub but not to the host.
        EXPECT_EQ(is_white_space(byte), std::isspace(code) || code == 0xa0) << code;
        EXPECT_EQ(is_hex_digit(byte), std::isxdigit(code) != 0) << code;
        EXPECT_EQ(is_digit(byte), std::isdigit(code) != 0) << code;
    }
}

}  // namespace
