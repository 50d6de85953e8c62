// The choice of an output, and the screen record that a kernel finds for it.

#include "tests/efi_stub/firmware/screen.h"

namespace {

// Gives an empty record if the stub installed none, and otherwise checks its memory type too.
bytes boot_and_read_record(pretend_firmware& fw) {
    EXPECT_EQ(fw.boot(), EFI_SUCCESS);
    return fw.tables.content(guid::SCREEN, ACPI_RECLAIM);
}

// The width has only 16 bits, and the mask drops the height read along with it. A result of 0
// stands for no record.
uint32_t width_in(const bytes& record) {
    return record.empty() ? 0 : le32_at(record, 0x12) & 0xffff;
}

// The first mode of each output is as wide as the output's number, so the width in the record
// tells which was chosen. A 0 means no console or no choice. In the fourth row the console is
// output 3, which is BLT_ONLY, so output 1 is taken.
TEST(Framebuffer, IsTheConsolesIfThatIsUsableAndElseTheFirstThatIs) {
    const struct {
        std::vector<int32_t> formats;  // of outputs 1, 2 and so on
        uint32_t console;
        uint32_t chosen;
    } cases[] = {
        {{}, 0, 0},
        {{RGB, BGR, BIT_MASK}, 2, 2},
        {{BLT_ONLY, RGB, RGB}, 0, 2},
        {{RGB, RGB, BLT_ONLY}, 3, 1},
        {{BLT_ONLY, BLT_ONLY}, 1, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        pretend_firmware fw;
        // A list never moves its elements, and the firmware keeps their addresses.
        std::list<pretend_screen> screens;
        for (const int32_t format : row.formats) {
            const uint32_t number = screens.size() + 1;
            // Every output also has a usable second mode, so one with BLT_ONLY is passed over for
            // its current mode alone.
            screens.emplace_back(std::vector{mode(number, 1, format), mode(640, 480)});
            if (number == row.console)
                screens.back().make_console();
        }
        const bytes record = boot_and_read_record(fw);
        EXPECT_EQ(record.empty(), row.chosen == 0);
        EXPECT_EQ(width_in(record), row.chosen);
    }
}

TEST(Framebuffer, TheRecordIsOfTheModeThatCameOfTheRequest) {
    for (const auto& [answer, width] : {std::pair{EFI_SUCCESS, 800u}, {DEVICE_ERROR, 640u}}) {
        // By itself auto would take 1024x768, so a width of 800 shows that the last option wins.
        // When SetMode fails, the screen stays at 640x480 and the record must say so.
        pretend_firmware fw(u"video=efifb:auto video=efifb:mode=1");
        pretend_screen screen({mode(640, 480), mode(800, 600), mode(1024, 768)});
        fw.calls.fail("SetMode", answer);
        EXPECT_EQ(width_in(boot_and_read_record(fw)), width);
    }
}

TEST(Framebuffer, TheRecordHasEachValueWhereTheKernelLooksForIt) {
    struct output {
        screen_mode info;
        uint32_t pixels_per_line;
        uint64_t base;
    };
    struct record {
        uint16_t width, height, depth, line_length;
        uint32_t frame_size;
        bytes colours;  // size and position of red, green, blue and the rest
        uint32_t flags;
    };
    // In the second row a line has 1376 pixels of 4 bytes, so 5504 bytes, and 768 lines make
    // 4227072. Its masks are ignored, as the format is BGR, and its flags gain 2 because the base
    // needs more than 32 bits. In the row with gaps, a colour's size runs from its lowest bit to
    // its highest, so 0x5 counts 3. The depth is 3 + 2 + 1 + 1 = 7, and a line of 21 bits is cut
    // to 2 bytes.
    const std::pair<output, record> cases[] = {
        {{mode(800, 600, RGB), 800, 0x90000000},
         {800, 600, 32, 3200, 1920000, {8, 0, 8, 8, 8, 16, 8, 24}, 1}},
        {{mode(1366, 768, BGR, MASKS_16), 1376, 0x1234567000},
         {1366, 768, 32, 5504, 4227072, {8, 16, 8, 8, 8, 0, 8, 24}, 3}},
        {{mode(640, 480, BIT_MASK, MASKS_16), 640, 0},
         {640, 480, 16, 1280, 614400, {5, 11, 6, 5, 5, 0, 0, 0}, 1}},
        {{mode(640, 480, BIT_MASK), 640, 0}, {640, 480, 0, 0, 0, zeros(8), 1}},
        // Masks with gaps, and a line that ends within a byte.
        {{mode(3, 2, BIT_MASK, {0x5, 0x30, 0x100, 0x80000000}), 3, 0},
         {3, 2, 7, 2, 4, {3, 0, 2, 4, 1, 8, 1, 31}, 1}},
        // Values are cut to 16 bits before they are multiplied.
        {{mode(0x17fff, 0x1ffff, RGB), 0x17fff, 0},
         {0x7fff, 0xffff, 32, 0xfffc, 0xfffb0004, {8, 0, 8, 8, 8, 16, 8, 24}, 1}},
    };
    for (const auto& [given, wanted] : cases) {
        pretend_firmware fw;
        pretend_screen screen({given.info});
        // The screen's state points to this mode, so the change reaches the stub.
        screen.modes[0].PixelsPerScanLine = given.pixels_per_line;
        screen.state.FrameBufferBase = given.base;

        // Starting from zeros makes the comparison also demand that every byte not put below is 0.
        bytes expected = zeros(64);
        const auto put = [&](size_t at, const bytes& data) {
            expected.replace(at, data.size(), data);
        };
        put(0x0f, {0x70});
        put(0x12, le16(wanted.width) + le16(wanted.height) + le16(wanted.depth));
        put(0x18, le32(given.base) + le32(wanted.frame_size));
        // The eight colour bytes follow the line length, from 0x26.
        put(0x24, le16(wanted.line_length) + wanted.colours);
        put(0x32, le16(1));
        // The upper half of the base comes at 0x3a, far from the lower half at 0x18.
        put(0x36, le32(wanted.flags) + le32(given.base >> 32));
        EXPECT_EQ(boot_and_read_record(fw), expected);
    }
}

}  // namespace
