// What a graphics output's modes are like.
#pragma once

#include "efi_stub/uefi/graphics_output.h"

// Copies a mode's information, and frees the firmware's copy.
[[nodiscard]] bool query_mode(efi_graphics_output_protocol& output, uint32_t mode,
                              efi_graphics_mode_information& info);

// Whether the mode has a frame buffer: the kernel cannot call the firmware to draw.
inline bool is_usable(const efi_graphics_mode_information& info) {
    return info.PixelFormat <= PixelBitMask;
}

// A mask's lowest bit, and how many bits it spans from there, gaps included.
// An empty mask gives 0 for both.
void mask_position_size(uint32_t mask, uint8_t& position, uint8_t& size);

// How many bits a pixel spans.
uint8_t pixel_depth_of(efi_pixel_format format, const efi_pixel_bitmask& masks);
