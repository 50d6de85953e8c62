/*
 * Tests how the text of a video option fills the global video_request. The record is turned into
 * text, so that one comparison covers its kind and its values. Items are separated by commas, and
 * each valid one replaces the whole of the one before.
 */
#include "efi_stub/graphics/video_request.h"

#include "tests/efi_stub/firmware/firmware.h"

namespace {

std::string request() {
    const video_request_record& r = video_request;
    // Only the fields that belong to the kind are written. The plus makes the depth print as a
    // number, not as a character.
    std::ostringstream text;
    if (r.kind == 1)
        text << "mode " << r.mode_or_width;
    else if (r.kind == 2)
        text << r.mode_or_width << " by " << r.height << ", " << r.pixel_format << ", " << +r.depth;
    else
        text << "kind " << r.kind;
    return text.str();
}

TEST(VideoRequest, TheLastValidItemCounts) {
    // A format of -1 and a depth of 0 mean that none was given. A mode number may be hexadecimal
    // or octal, so 010 is 8, but a width is decimal, so 0x10 is 0 by 10. The depth keeps 8 bits:
    // 300 - 256 = 44.
    const std::pair<const char*, const char*> cases[] = {
        {"", "kind 0"},
        {"auto", "kind 3"},
        {"auto,list", "kind 4"},
        {",,list,bogus,", "kind 4"},
        {"mode=12", "mode 12"},
        {"mode=0x10", "mode 16"},
        {"mode=010,x", "mode 8"},
        {"mode=5,mode=", "mode 0"},
        {"list,01024x0768", "1024 by 768, -1, 0"},
        {"1024x768-rgb", "1024 by 768, 0, 0"},
        {"1x1-24,1024x768-bgr", "1024 by 768, 1, 0"},
        {"1x1-rgb,1024x768-24,", "1024 by 768, -1, 24"},
        {"1024x768-300", "1024 by 768, -1, 44"},
        {"0x10", "0 by 10, -1, 0"},
    };
    for (const auto& [text, expected] : cases) {
        pretend_firmware fw;
        parse_video_request(text);
        EXPECT_EQ(request(), expected) << text;
    }
}

TEST(VideoRequest, AnInvalidItemChangesNothing) {
    pretend_firmware fw;
    // This is parsed only once, so any change that an item makes would show.
    parse_video_request("640x480-16");
    for (const char* item :
         {"mode=5x", "mode", "1024", "1024x", "1024X768", "x768", "1024x768-", "1024x768-rgb24",
          "1024x768-24bpp", "1024x768rgb", "-rgb", "AUTO", " auto", "automatic", "lists"}) {
        parse_video_request(item);
        EXPECT_EQ(request(), "640 by 480, -1, 16") << item;
    }
}

}  // namespace
