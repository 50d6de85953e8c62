/*
 * Checks the splitting of a command line into parameters and values, the search for an item in a
 * comma-separated list, and the stepping over an expected prefix. The line is taken word by word:
 * split goes on from the pointer that each call returns until it reaches the end.
 */
#include "efi_stub/text/words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using words = std::vector<std::string>;

// Each word as `parameter`, or as `parameter -> value`.
words split(const std::string& line) {
    // The splitter needs text that it may write to, with its NUL, so it gets a copy.
    std::vector<char> text(line.c_str(), line.c_str() + line.size() + 1);
    words found;
    // Only the leading blanks are skipped here; each call passes over those behind its own word,
    // or trailing ones would give an empty word.
    for (char* next = skip_white_space(text.data()); *next != '\0';) {
        char* parameter;
        char* value;
        next = split_next_argument(next, parameter, value);
        // A null value means that there was no equals sign, unlike "a=", whose value is empty.
        found.push_back(value != nullptr ? std::string(parameter) + " -> " + value : parameter);
    }
    return found;
}

TEST(Words, ALineSplitsIntoParametersAndValues) {
    const struct {
        const char* line;
        words expected;
    } cases[] = {
        {" \t", {}},
        {"  a=1 \t\r\n b c=2  ", {"a -> 1", "b", "c -> 2"}},
        {"voil\u00e0z", {"voil\xc3", "z"}},  // its second byte, 0xa0, is white space

        {"a= b", {"a -> ", "b"}},
        {"a=b=c", {"a -> b=c"}},
        {"=x =a=b", {"=x", "=a -> b"}},

        {R"("quiet" "a b" c)", {"quiet", "a b", "c"}},
        {R"(a="b c" d="")", {"a -> b c", "d -> "}},
        {R"("a=b c" "=d")", {"a -> b c", "=d"}},
        {R"("a="b"")", {R"(a -> b")"}},  // no more than one closing quote goes

        // Quotes that do not open the word or the value join, but stay.
        {R"(a"b c" d=e"f g")", {R"(a"b c")", R"(d -> e"f g")"}},
        {R"("a b"c)", {R"(a b"c)"}},

        {R"(a="b c)", {"a -> b c"}},
        {R"(a=")", {"a -> "}},
        {R"("" ")", {"", ""}},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(split(line), expected) << line;
}

TEST(Words, OnlyAWholeItemIsInAList) {
    for (const char* list : {"debug", "debug,x", "x,debug", ",,debug,", "debugx,debug"})
        EXPECT_TRUE(option_list_has(list, "debug")) << list;
    for (const char* list : {"", ",", "debu", "debugx", "no_debug", "x, debug", "DEBUG", "deb,ug"})
        EXPECT_FALSE(option_list_has(list, "debug")) << list;
}

TEST(Words, TakeMovesOnlyOverAWholeMatch) {
    const char* text = "efifb:list";
    // A failed match must leave the pointer alone, as the later calls need it at the start.
    EXPECT_FALSE(take(text, "efifb:lists"));
    EXPECT_FALSE(take(text, "efifb;"));
    EXPECT_FALSE(take(text, 'f'));
    EXPECT_TRUE(take(text, "efifb"));
    EXPECT_TRUE(take(text, ':'));
    EXPECT_STREQ(text, "list");
}

}  // namespace
