// Also the wait for a key, which follows the list.

#include "efi_stub/graphics/mode_list.h"
#include "efi_stub/console.h"
#include "efi_stub/graphics/key_wait.h"
#include "tests/efi_stub/firmware/screen.h"

namespace {

// Mode 2 cannot be queried and gets no line, though the heading still counts it. Mode 4 shows a
// depth of 8, because its masks together are 0x0f30, which spans bits 4 to 11. With no masks, as
// in mode 5, nothing follows the dash.
TEST(ModeList, ShowsEveryModeThatCanBeQueriedEvenWhenQuiet) {
    pretend_firmware fw;
    pretend_screen screen(
        {mode(640, 480, RGB), mode(800, 600, BGR), mode(1, 1), mode(1024, 768, BIT_MASK, MASKS_16),
         mode(320, 200, BIT_MASK, {0x0f00, 0, 0, 0x30}), mode(320, 200, BIT_MASK),
         mode(1920, 1080, BLT_ONLY), mode(2, 3, 5), mode(2, 3, -1)},
        1);
    fw.calls.always_fail("QueryMode 2");
    console_level = 4;
    show_mode_list(screen);
    EXPECT_EQ(fw.console.text(), "Available graphics modes are 0-8\n"
                                 "  * = current mode\n"
                                 "  - = unusable mode\n"
                                 "Mode   0   : Resolution 640x480-rgb\n"
                                 "Mode   1 * : Resolution 800x600-bgr\n"
                                 "Mode   3   : Resolution 1024x768-16\n"
                                 "Mode   4   : Resolution 320x200-8\n"
                                 "Mode   5   : Resolution 320x200-\n"
                                 "Mode   6  -: Resolution 1920x1080-blt\n"
                                 "Mode   7  -: Resolution 2x3-xxx\n"
                                 "Mode   8   : Resolution 2x3-xxx\n"
                                 "\n"
                                 "Press any key to continue (or wait 10 seconds)\n");
    // The timer counts in units of 100 ns, so this is ten seconds.
    EXPECT_EQ(fw.calls.of("SetTimer"), lines{"SetTimer 100000000"});
    EXPECT_EQ(fw.calls.of("Stall"), lines{});
}

TEST(ModeList, StaysForTenSecondsWithoutAKeyboard) {
    pretend_firmware fw;
    pretend_screen screen({mode(640, 480)});
    // Without an input there is no key to wait for, so the time passes in Stall, which counts
    // microseconds.
    fw.system.ConIn = nullptr;
    show_mode_list(screen);
    EXPECT_EQ(fw.calls.of("Stall"), lines{"Stall 10000000"});
}

TEST(KeyWait, EndsWithAKeyOrWithTheTime) {
    pretend_firmware fw;
    efi_input_key key = {};
    // The key is there before the first wait, which therefore succeeds however short its time is.
    fw.console.pressed_key = u'k';
    EXPECT_EQ(wait_for_key(1, key), EFI_SUCCESS);
    EXPECT_EQ(key.UnicodeChar, u'k');
    // The first wait has used up the key, so this one ends with a timeout. Its microseconds times
    // 10 make 40000000000, which needs more than 32 bits.
    EXPECT_EQ(wait_for_key(4'000'000'000, key), 0x80000012);
    EXPECT_EQ(fw.calls.of("SetTimer"), (lines{"SetTimer 10", "SetTimer 40000000000"}));
}

}  // namespace
