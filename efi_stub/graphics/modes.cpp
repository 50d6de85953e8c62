#include "efi_stub/graphics/modes.h"

#include <bit>

#include "efi_stub/firmware.h"

bool query_mode(efi_graphics_output_protocol& output, uint32_t mode,
                efi_graphics_mode_information& info) {
    uint32_t size;
    efi_graphics_mode_information* answer;
    if (output.QueryMode(&output, mode, &size, &answer) != EFI_SUCCESS)
        return false;
    info = *answer;
    free_pool(answer);
    return true;
}

void mask_position_size(uint32_t mask, uint8_t& position, uint8_t& size) {
    position = mask != 0 ? std::countr_zero(mask) : 0;
    size = std::bit_width(mask) - position;
}

uint8_t pixel_depth_of(efi_pixel_format format, const efi_pixel_bitmask& masks) {
    if (format != PixelBitMask)
        return 32;
    uint8_t position, size;
    mask_position_size(masks.RedMask | masks.GreenMask | masks.BlueMask | masks.ReservedMask,
                       position, size);
    return size;
}
