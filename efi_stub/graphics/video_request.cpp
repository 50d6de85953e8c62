#include "efi_stub/graphics/video_request.h"

#include "efi_stub/text/char_class.h"
#include "efi_stub/text/numbers.h"
#include "efi_stub/text/words.h"
#include "efi_stub/uefi/graphics_output.h"

video_request_record video_request;

namespace {

bool take_decimal(const char*& text, uint32_t& number) {
    if (!is_digit(*text))
        return false;
    number = parse_unsigned(text, &text, 10);
    return true;
}

// Each of these changes nothing unless the whole item has its form.

void parse_mode_number(const char* text) {
    const uint32_t mode = parse_unsigned(text, &text, 0);
    if (is_item_end(*text)) {
        video_request.kind = VIDEO_REQUEST_MODE;
        video_request.mode_or_width = mode;
    }
}

void parse_resolution(const char* text) {
    uint32_t width, height;
    if (!take_decimal(text, width) || !take(text, 'x') || !take_decimal(text, height))
        return;

    int32_t format = ANY_PIXEL_FORMAT;
    uint32_t depth = ANY_DEPTH;
    if (take(text, '-')) {
        if (take(text, "rgb"))
            format = PixelRedGreenBlueReserved8BitPerColor;
        else if (take(text, "bgr"))
            format = PixelBlueGreenRedReserved8BitPerColor;
        else if (!take_decimal(text, depth))
            return;
    }
    if (is_item_end(*text))
        video_request = {VIDEO_REQUEST_RESOLUTION, width, height, format,
                         static_cast<uint8_t>(depth)};
}

void parse_item(const char* item) {
    if (item_is(item, "auto"))
        video_request.kind = VIDEO_REQUEST_AUTO;
    else if (item_is(item, "list"))
        video_request.kind = VIDEO_REQUEST_LIST;
    else if (take(item, "mode="))
        parse_mode_number(item);
    else
        parse_resolution(item);
}

}  // namespace

void parse_video_request(const char* text) {
    for (const char* item = text; *item != '\0'; item = next_item(item))
        parse_item(item);
}
