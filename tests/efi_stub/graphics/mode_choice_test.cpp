/*
 * Tests which SetMode calls follow from a video request. Each row builds a new firmware and
 * screen, then apply_request parses the text, applies it and returns the calls from the log. No
 * calls means that the screen keeps its mode, either because that suits the request or because of
 * an error, which the console then shows.
 */
#include "efi_stub/graphics/mode_choice.h"

#include "efi_stub/graphics/video_request.h"
#include "tests/efi_stub/firmware/screen.h"

namespace {

// Gives the calls to SetMode.
lines apply_request(const char* request, pretend_screen& screen) {
    parse_video_request(request);
    apply_video_request(screen);
    EXPECT_TRUE(firmware->nothing_is_left());
    return firmware->calls.of("SetMode");
}

TEST(ModeChoice, ANumberOrResolutionIsSetIfItIsUsableAndNotCurrent) {
    // A mode's number is its index here. The query of mode 3 fails, so a search by resolution must
    // pass over it, while asking for it by number gives an error.
    const std::vector modes = {
        mode(800, 600, RGB),
        mode(1024, 768, BLT_ONLY),
        mode(800, 600, BGR),   // current
        mode(1024, 768, BGR),  // cannot be queried
        mode(1024, 768, BIT_MASK, MASKS_16),
        mode(1024, 768, BGR),
        mode(1024, 768, RGB, MASKS_24),  // masks mean nothing in this format
        mode(1024, 768, BIT_MASK, MASKS_24),
    };
    constexpr char NO_MATCH[] = "ERROR: Couldn't find requested mode\n";
    // For 1024x768 modes 1 and 3 drop out, so 4 is the first that fits. With -32 it is 5, as 4 has
    // only 16 bits, and with -24 it is 7, as the masks of 6 do not count. A plain 800x600 leaves
    // mode 2 alone, though mode 0 fits as well and comes first.
    const struct {
        const char* request;
        lines calls;
        const char* message = "";
    } cases[] = {
        {"", {}},
        {"mode=7", {"SetMode 7"}},
        {"mode=2", {}},
        {"mode=8", {}, "ERROR: Requested mode is invalid\n"},
        {"mode=0x80000000", {}, "ERROR: Requested mode is invalid\n"},
        {"mode=3", {}, "ERROR: Couldn't get mode information\n"},
        {"mode=1", {}, "ERROR: Invalid PixelFormat\n"},
        {"800x600", {}},
        {"800x600-rgb", {"SetMode 0"}},
        {"1024x768", {"SetMode 4"}},
        {"1024x768-bgr", {"SetMode 5"}},
        {"1024x768-32", {"SetMode 5"}},
        {"1024x768-24", {"SetMode 7"}},
        {"800x600-24", {}, NO_MATCH},
        {"1024x600", {}, NO_MATCH},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.request);
        pretend_firmware fw;
        pretend_screen screen(modes, 2);
        // Only the query with this number fails.
        fw.calls.always_fail("QueryMode 3");
        EXPECT_EQ(apply_request(row.request, screen), row.calls);
        EXPECT_EQ(fw.console.messages(), row.message);
    }
}

TEST(ModeChoice, AutoTakesTheLargestAreaAndThenTheGreatestDepth) {
    // This has an area of 480000 and a depth of 24. So 600x800 wins by its depth of 32, 801x600
    // wins by area with only 16, and 1000x400 loses. In the last row modes 1 and 3 both have
    // 2073600 pixels, and the earlier stays.
    const screen_mode current = mode(800, 600, BIT_MASK, MASKS_24);
    const struct {
        const char* what;
        std::vector<screen_mode> others;
        lines calls;
    } cases[] = {
        {"deeper", {mode(600, 800)}, {"SetMode 0"}},
        {"larger but shallower", {mode(801, 600, BIT_MASK, MASKS_16)}, {"SetMode 0"}},
        {"deeper but smaller", {mode(1000, 400)}, {}},
        {"equal to the current one", {current}, {}},
        {"unusable", {mode(1920, 1080, BLT_ONLY)}, {}},
        {"the first of the best",
         {mode(1024, 768), mode(1920, 1080), mode(1280, 1024), mode(1080, 1920)},
         {"SetMode 1"}},
    };
    for (const auto& row : cases) {
        pretend_firmware fw;
        std::vector modes = row.others;
        // The current mode goes last, so its number is the count of the others.
        modes.push_back(current);
        pretend_screen screen(modes, row.others.size());
        EXPECT_EQ(apply_request("auto", screen), row.calls) << row.what;
    }
}

}  // namespace
