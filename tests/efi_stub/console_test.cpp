#include "efi_stub/console.h"

#include "tests/efi_stub/firmware/firmware.h"

namespace {

using pieces = std::vector<std::u16string>;

TEST(Console, TheMarkerDecidesWhatIsShownAndWhetherItIsSigned) {
    const struct {
        int32_t threshold;
        const char* format;
        const char* shown;
        int32_t result;
    } cases[] = {
        {7, "\0016n=%d", "EFI stub: n=42", 4},
        {7, "\0017n=%d", "", 0},
        {10, "\0017n=%d", "EFI stub: n=42", 4},
        {4, "\0014n=%d", "", 0},
        {4, "\0013n=%d", "EFI stub: n=42", 4},
        {4, "\0010n=%d", "EFI stub: n=42", 4},
        {4, "n=%d", "n=42", 4},
        {4, "\001cn=%d", "n=42", 4},
        {4, "\0018n=%d", "\0018n=42", 6},
        {4, "\001", "\001", 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::PrintToString(row.format));
        pretend_firmware fw;
        console_level = row.threshold;
        EXPECT_EQ(log_printf(row.format, 42), row.result);
        EXPECT_EQ(fw.console.text(), row.shown);
    }
}

TEST(Console, AMessageIsCutAfter255BytesAndSaysSo) {
    pretend_firmware fw;
    const std::string longest(255, 'x');
    EXPECT_EQ(log_printf("%s", longest.c_str()), 255);
    EXPECT_EQ(log_printf("%s!", longest.c_str()), -1);
    EXPECT_EQ(fw.console.text(), longest + longest + "[Message truncated]\n");
}

TEST(Console, Utf8IsDecodedAndAnyOtherByteStandsForItself) {
    const std::pair<const char*, pieces> cases[] = {
        {"", {}},
        {"a\nb\r\n", {u"a\r\nb\r\r\n"}},
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", {u"\u00e9\u20ac\U0001f600"}},
        {"\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", {u"\xffff\U00010000\U0010ffff"}},
        {"\xc0\x80\xe0\x9f\xbf", {u"\xc0\x80\xe0\x9f\xbf"}},  // longer than they need be
        {"\xed\xa0\x80", {u"\xed\xa0\x80"}},                  // a surrogate
        {"\xf4\x90\x80\x80", {u"\xf4\x90\x80\x80"}},          // past the last code point
        {"\xf8\x88\x80\x80\x80", {u"\xf8\x88\x80\x80\x80"}},
        {"\xe2\x82z\xf0", {u"\xe2\x82z\xf0"}},  // cut short
    };
    for (const auto& [text, written] : cases) {
        pretend_firmware fw;
        console_write_utf8(text);
        EXPECT_EQ(fw.console.pieces, written) << testing::PrintToString(text);
    }
}

TEST(Console, LongTextGoesOutInPiecesThatKeepPairsTogether) {
    const std::u16string filler(125, 'x');
    const std::pair<const char*, pieces> cases[] = {
        {"yz", {filler + u"y", u"z"}},
        {"\nz", {filler + u"\r\n", u"z"}},
        {"y\n", {filler + u"y", u"\r\n"}},
        {"\U0001f600", {filler + u"\U0001f600"}},
    };
    for (const auto& [tail, written] : cases) {
        pretend_firmware fw;
        console_write_utf8((ascii(filler) + tail).c_str());
        EXPECT_EQ(fw.console.pieces, written) << tail;
    }
}

}  // namespace
