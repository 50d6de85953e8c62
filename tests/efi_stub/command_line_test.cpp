/*
 * Tests how an image's UTF-16 load options become a UTF-8 command line: where the line ends, how
 * bad surrogates and overlong lines are treated, and what is measured into the TPM. Most cases go
 * through convert, which also checks the reported size and the allocation, and then look at the
 * console or at the recorded measurements.
 */
#include "efi_stub/command_line.h"

#include "tests/efi_stub/firmware/tpm.h"

namespace {

using namespace std::string_literals;

std::string convert(const pretend_firmware& fw) {
    uint32_t size = 0;
    const char* line = convert_load_options(fw.image, size);
    EXPECT_EQ(size, strlen(line) + 1);
    // The pool block must be exactly as long as the line with its NUL. at() throws if the line is
    // not the start of a block in the pool.
    EXPECT_EQ(fw.memory.pool.at(address_of(line)).size, size);
    return line;
}

TEST(CommandLine, IsTheFirstLineOfTheOptionsInUtf8) {
    // An unpaired surrogate turns into U+FFFD, the bytes ef bf bd, but a high one at the very end
    // is dropped.
    const std::pair<std::u16string, const char*> cases[] = {
        {u"", ""},
        {u"no NUL follows", "no NUL follows"},
        {u"quiet\0more"s, "quiet"},
        {u"quiet\nnoinitrd", "quiet"},
        {u"\u00e9\u20ac\U0001f600", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
        {u"a\xdc00", "a\xef\xbf\xbd"},
        {u"\xd800z", "\xef\xbf\xbdz"},
        {u"a\xd800", "a"},
    };
    for (const auto& [options, line] : cases) {
        pretend_firmware fw(options);
        EXPECT_EQ(convert(fw), line);
        EXPECT_EQ(fw.console.text(), "");
    }
}

TEST(CommandLine, ALineOfMoreThan1023BytesLosesWholeWords) {
    const auto word = [](size_t length) { return std::u16string(length, 'x'); };
    // `kept` is where the line must be cut. In "one too many" the parts come to 9 + 1 + 490 + 1 +
    // 523 = 1024 bytes, so the last word goes and 500 remain. In the euro row, 338 signs of three
    // bytes after 10 others also make 1024.
    const struct {
        const char* what;
        std::u16string options;
        size_t kept;
    } cases[] = {
        {"just fits", word(500) + u" " + word(522), 1023},
        {"one too many", word(9) + u" " + word(490) + u"\t" + word(523), 500},
        {"one word", word(1024), 0},
        {"the space is the byte too many", word(1023) + u" x", 1023},
        {"quoted space", word(9) + u" a=\"b c" + word(1024), 9},
        {"space after the quotes", u"a=\"b c\" " + word(1024), 7},
        {"no-break space", word(9) + u" b\u00a0" + word(1024), 9},
        {"bytes count, not units", word(9) + u" " + std::u16string(338, u'\u20ac'), 9},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        pretend_firmware fw(row.options);
        EXPECT_EQ(convert(fw), ascii(row.options.substr(0, row.kept)));
        const std::string complaint = "ERROR: Command line is too long: truncated to " +
                                      std::to_string(row.kept) + " bytes\n";
        // The complaint is due whenever anything is lost, even if that is only a space and a
        // letter after a line that just fits.
        EXPECT_EQ(fw.console.messages(), row.kept < row.options.size() ? complaint : "");
    }
}

TEST(CommandLine, EveryByteOfTheOptionsIsMeasuredEvenThoseThatAreNotUsed) {
    pretend_firmware fw(u"a\nbc");
    pretend_tpm tpm;
    // Seven bytes are three and a half units, so the measurement must end with the low byte of
    // 'c', although the line itself is just "a".
    fw.image.LoadOptionsSize = 7;
    EXPECT_EQ(convert(fw), "a");
    ASSERT_EQ(tpm.measurements.size(), 1u);
    EXPECT_EQ(tpm.measurements[0].data, utf16(u"a\nb") + "c");
    // The first number is the size of the whole event, 4 + 4 + 2 + 4 + 4 + 4 + 4 + 26 = 52. The
    // second covers the four fields from itself on, 4 + 2 + 4 + 4 = 14, and 26 is the text with
    // its NUL.
    EXPECT_EQ(tpm.measurements[0].event, le32(52) + le32(14) + le16(1) + le32(9) + le32(6) +
                                             le32(0x8f3b22ed) + le32(26) +
                                             "LOADED_IMAGE::LoadOptions" + zeros(1));
}

TEST(CommandLine, ASizeWithoutOptionsIsNeitherReadNorMeasured) {
    pretend_firmware fw;
    pretend_tpm tpm;
    // Claims ten bytes although the firmware was set up with no options, so the size alone must
    // not lead to a read.
    fw.image.LoadOptionsSize = 10;
    EXPECT_EQ(convert(fw), "");
    EXPECT_TRUE(tpm.measurements.empty());
}

}  // namespace
