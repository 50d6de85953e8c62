// Where the format language is C's, the host's snprintf is the judge. Buffers are heap blocks of
// the exact size, so that the sanitizer sees a single byte too many.

#include "efi_stub/text/format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

constexpr char UNTOUCHED = '?';

// The whole output, any NUL inside it included.
template <typename... Arguments>
std::string formatted(const std::string& format, Arguments... arguments) {
    // With no buffer and a size of 0 the call only measures. The second call then gets room for
    // exactly that many bytes and the NUL, and has to return the same length.
    const uint32_t length = stub_snprintf(nullptr, 0, format.c_str(), arguments...);
    std::vector<char> buffer(length + 1, UNTOUCHED);
    EXPECT_EQ(stub_snprintf(buffer.data(), buffer.size(), format.c_str(), arguments...), length);
    EXPECT_EQ(buffer.back(), '\0');
    return {buffer.data(), length};
}

template <typename... Arguments>
std::string by_the_host(const std::string& format, Arguments... arguments) {
    // The output has to stay below 128 bytes, because snprintf returns the full length even when
    // it cuts the text, and that length is what gets copied.
    char buffer[128];
    const int length = std::snprintf(buffer, sizeof(buffer), format.c_str(), arguments...);
    return {buffer, buffer + length};
}

// A directive up to its length, with every set of these flags and a choice of the two numbers.
std::vector<std::string> openings_with(const std::string& flags) {
    std::vector<std::string> openings;
    // Bit i of the number picks flags[i]: of the flags "-+ #0", set 5 picks the first and the
    // third and gives "%- ". Five flags give 32 sets, and with 4 widths and 5 precisions 640
    // openings.
    for (uint32_t set = 0; set < 1U << flags.size(); set++) {
        std::string opening = "%";
        for (size_t i = 0; i < flags.size(); i++) {
            if ((set >> i & 1) != 0)
                opening += flags[i];
        }
        for (const char* width : {"", "2", "5", "26"}) {
            // A lone point is a precision of 0. The largest 64-bit number has 22 octal digits, so
            // 23 adds a zero to any integer, and a width of 26 still pads that with a 0x in front.
            for (const char* precision : {"", ".", ".1", ".3", ".23"})
                openings.push_back(opening + width + precision);
        }
    }
    return openings;
}

template <typename Integer>
void expect_integer_as_in_c(const char* length, const char* host_length, Integer value) {
    static const std::vector<std::string> OPENINGS = openings_with("-+ #0");
    for (const std::string& opening : OPENINGS) {
        for (const char conversion : "diuoxX"s) {
            if (value == 0 && std::tolower(conversion) == 'x' && opening.find('#') != opening.npos)
                continue;  // not as in C
            const std::string format = opening + length + conversion;
            ASSERT_EQ(formatted(format, value),
                      by_the_host(opening + host_length + conversion, value))
                << format << " of " << value;
        }
    }
}

TEST(Format, IntegersAreAsInC) {
    for (const uint32_t value : {0U, 8U, 0xabcdefU, 0x7fffffffU, 0x80000000U, -7U})
        expect_integer_as_in_c("", "", value);
    for (const uint64_t value : {0ULL, 1ULL << 32, (1ULL << 63) - 1, 1ULL << 63, ~0ULL})
        expect_integer_as_in_c("ll", "ll", value);
    // The bits above the length must be dropped: 0x18080 is -32640 as a short and -128 as a signed
    // char, and 0x17f is 127 as a char.
    for (const uint32_t value : {0x17fU, 0x18080U}) {
        expect_integer_as_in_c("h", "h", value);
        expect_integer_as_in_c("hh", "hh", value);
    }
    expect_integer_as_in_c("l", "", 0x80000001U);  // the host's long is wider
}

TEST(Format, DecimalDigitsCarryBetweenTheirGroups) {
    std::vector<uint64_t> values;
    // Takes both sides of each change in the number of digits, from 0 and 1 up to 10^19 - 1 and
    // 10^19, the last power of ten that fits in 64 bits.
    for (uint64_t power = 1, digits = 1; digits <= 20; power *= 10, digits++)
        values.insert(values.end(), {power - 1, power});
    std::mt19937_64 random(1);
    for (int i = 0; i < 6400; i++)
        values.push_back(random() >> i % 64);

    for (const uint64_t value : values)
        ASSERT_EQ(formatted("%llu", value), std::to_string(value));
}

TEST(Format, StringsAndCharactersAreAsInC) {
    for (const std::string& opening : openings_with("-")) {
        SCOPED_TRACE(opening);
        for (const char* text : {"", "ab", "seven!!"})
            EXPECT_EQ(formatted(opening + "s", text), by_the_host(opening + "s", text));
        // The stub's ls takes UTF-16 but the host's takes wchar_t, so the host gets the narrow
        // text.
        EXPECT_EQ(formatted(opening + "ls", u"seven!!"), by_the_host(opening + "s", "seven!!"));
        for (const int character : {0x41, 0x1e9, 0})
            EXPECT_EQ(formatted(opening + "c", character), by_the_host(opening + "c", character));
    }
}

TEST(Format, StarsTakeTheirArgumentsInOrderAndMayBeNegative) {
    // A negative width means left-aligned, and a negative precision means none: -6 and -9 give "42
    // |text  |". The arguments behind them come out wrong if a star takes too many or too few.
    const char* format = "%0*.*d|%*.*s|%llx|%c";
    for (const int width : {-6, -1, 0, 6}) {
        for (const int precision : {-9, -1, 0, 3}) {
            EXPECT_EQ(
                formatted(format, width, precision, 42, width, precision, "text", ~0ULL, 'z'),
                by_the_host(format, width, precision, 42, width, precision, "text", ~0ULL, 'z'));
        }
    }
}

// Shows the stub's own rules beside C's: a zero keeps its 0x, p without a precision prints eight
// digits, lc takes the low 16 bits, and an unknown directive ends the text, so "%d%qrest" with 1
// gives just "1".
TEST(Format, WorkedExamplesWithANumber) {
    const struct {
        const char* format;
        uint32_t value;
        std::string expected;
    } cases[] = {
        {"%0#+--0 5d|", 7, "+7   |"},  // flags in any order, and twice

        {"%#x", 0, "0x0"},
        {"%#05X", 0, "0X000"},
        {"%#3.0x", 0, "   "},

        {"%p", 0x12ab, "000012ab"},
        {"%#p", 0x12ab, "0x000012ab"},
        {"%+10hhp", 0x800012ab, "  800012ab"},
        {"%010p", 0x12ab, "00000012ab"},
        {"%.0p", 0, ""},

        {"%+#03c", 'A', "  A"},
        {"%lc", 0x1263a, "\u263a"},
        {"%-5.1lc|", 0x263a, "\u263a  |"},
        {"%lc", 0xd83d, "\ufffd"},
        {"%lc", 0, ""},

        {"%%%d%%d", 1, "%1%d"},
        {"%d%qrest", 1, "1"},
        {"%d%-5%rest", 1, "1"},
        {"%d%zurest", 1, "1"},
        {"%d, and then the end of the text: %", 1, "1, and then the end of the text: "},
    };
    for (const auto& [format, value, expected] : cases)
        EXPECT_EQ(formatted(format, value), expected) << format;
}

// A null text prints as "(null)" if the precision has room for all six characters, and otherwise
// as nothing. In "%5.4ls" the two bytes of the first character fit into 4 but the next three do
// not, so three spaces fill the width of 5.
TEST(Format, WorkedExamplesWithAString) {
    const struct {
        const char* format;
        const void* text;
        std::string expected;
    } cases[] = {
        {"%+#05s", "ab", "   ab"},

        {"%s", nullptr, "(null)"},
        {"%7.6ls", nullptr, " (null)"},
        {"%.5s", nullptr, ""},
        {"%.0ls", nullptr, ""},

        // A width counts bytes of UTF-8, and only those that the precision lets through.
        {"%6ls", u"\u00e9\u20ac", " \u00e9\u20ac"},
        {"%5.4ls", u"\u00e9\u20ac", "   \u00e9"},
        {"%-5ls|", u"\U0001f600", "\U0001f600 |"},

        {"%ls", u"\xdc00\xd800", "\ufffd\ufffd"},
        {"%ls", u"\xdbff\U00010000\xdfff", "\ufffd\U00010000\ufffd"},
        {"%.4ls", u"\xd800z", "\ufffdz"},
        {"%.3ls", u"\xdc00z", "\ufffd"},
        {"%.3ls", u"\xd800z", ""},  // a pair would not fit, so the next unit is not looked at
    };
    for (const auto& [format, text, expected] : cases)
        EXPECT_EQ(formatted(format, text), expected) << format << " to give " << expected;
}

TEST(Format, ASmallBufferCutsTheTextAsInC) {
    const char* format = "a%%%-6d|%#08x|%5s|%3c|%.22llu";
    const auto print = [format](auto function, std::vector<char>& buffer) -> size_t {
        return function(buffer.data(), buffer.size(), format, -42, 255, "\u00e9", 'c', ~0ULL);
    };
    // The whole output is 50 bytes, so the sizes run from no room at all to more than enough.
    // Comparing entire buffers also shows that nothing behind the NUL is touched.
    for (size_t size = 0; size < 55; size++) {
        std::vector<char> ours(size, UNTOUCHED);
        std::vector<char> hosts(size, UNTOUCHED);
        EXPECT_EQ(print(stub_snprintf, ours), print(std::snprintf, hosts));
        EXPECT_EQ(ours, hosts) << size;
    }
}

// The first and last character of each length, and those next to the surrogates. The compiler
// does the encoding.
#define EDGES "\x01\x7f\u0080\u07ff\u0800\ud7ff\ue000\uffff\U00010000\U0010ffffz\U0001f600"
// EDGES is a macro because only adjacent literals can be joined to the u prefix that makes the
// second string UTF-16.
const std::string EDGES_UTF8 = EDGES;
const std::u16string EDGES_UTF16 = u"" EDGES;

std::string whole_characters_within(size_t length) {
    length = std::min(length, EDGES_UTF8.size());
    // A byte of the form 10xxxxxx continues a character, so a cut in front of it would split one.
    // A length of 3 falls inside the bytes c2 80 and goes back to 2; at the full length the
    // string's NUL ends the loop at once.
    while ((EDGES_UTF8[length] & 0xc0) == 0x80)
        length--;
    return EDGES_UTF8.substr(0, length);
}

TEST(Format, ASmallBufferNeverHoldsPartOfAUtf16Character) {
    for (size_t size = 1; size <= EDGES_UTF8.size() + 1; size++) {
        std::vector<char> buffer(size, UNTOUCHED);
        // The return value is the length of the whole text, however little of it fits.
        EXPECT_EQ(stub_snprintf(buffer.data(), size, "%ls", EDGES_UTF16.c_str()),
                  EDGES_UTF8.size());
        EXPECT_EQ(buffer.data(), whole_characters_within(size - 1)) << size;
    }
}

TEST(Format, APrecisionNeverLetsPartOfAUtf16CharacterThrough) {
    for (uint32_t limit = 0; limit <= EDGES_UTF8.size() + 1; limit++)
        EXPECT_EQ(formatted("%.*ls", limit, EDGES_UTF16.c_str()), whole_characters_within(limit));
}

// Load options need not end in a NUL.
TEST(Format, TextWithoutANulIsNotReadPastThePrecision) {
    const struct {
        std::u16string units;
        int precision;
        std::string expected;
    } cases[] = {
        {u"quiet", 5, "quiet"},
        {u"a\u20ac", 4, "a\u20ac"},
        {u"a\U0001f600", 5, "a\U0001f600"},
        {u"a\xd83d", 4, "a"},
    };
    for (const auto& [units, precision, expected] : cases) {
        // The copy drops the NUL that a string keeps behind its text, so reading one unit too far
        // leaves the block.
        const std::vector<char16_t> text(units.begin(), units.end());
        EXPECT_EQ(formatted("%.*ls", precision, text.data()), expected);
        // With a precision of 0 not even the first unit may be read.
        EXPECT_EQ(formatted("%.0ls", text.data() + text.size()), "");
    }

    const std::vector<char> bytes = {'a', 'b'};
    EXPECT_EQ(formatted("%.2s", bytes.data()), "ab");
}

}  // namespace
