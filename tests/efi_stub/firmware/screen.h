/*
 * Makes screen modes for tests and declares the output that offers them. The state of a
 * pretend_screen points into its own modes, so it must stay where it was built.
 */
#pragma once

#include "efi_stub/uefi/graphics_output.h"
#include "tests/efi_stub/firmware/firmware.h"

// Pixel formats.
constexpr int32_t RGB = 0;
constexpr int32_t BGR = 1;
constexpr int32_t BIT_MASK = 2;
constexpr int32_t BLT_ONLY = 3;

// Here 5, 6 and 5 bits make a depth of 16, and below three times 8 make 24.
constexpr efi_pixel_bitmask MASKS_16 = {0xf800, 0x07e0, 0x001f, 0};
constexpr efi_pixel_bitmask MASKS_24 = {0xff0000, 0x00ff00, 0x0000ff, 0};

using screen_mode = efi_graphics_mode_information;

// The last field is the length of a scan line in pixels, equal to the width unless a test changes
// it.
constexpr screen_mode mode(uint32_t width, uint32_t height, int32_t format = BGR,
                           efi_pixel_bitmask masks = {}) {
    return {0, width, height, static_cast<efi_pixel_format>(format), masks, width};
}

struct pretend_screen : efi_graphics_output_protocol {
    explicit pretend_screen(std::vector<screen_mode> offered, uint32_t current = 0);

    void make_console();

    std::vector<screen_mode> modes;
    efi_graphics_output_mode state;
    pretend_handle& handle;
};
