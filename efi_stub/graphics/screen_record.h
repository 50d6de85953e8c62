// The frame buffer, as the kernel learns of it.
#pragma once

#include "efi_stub/uefi/graphics_output.h"

inline constexpr efi_guid KORVU_EFI_SCREEN_RECORD_GUID =
    make_guid(0xe03fc20a, 0x85dc, 0x406e, 0xb90e, 0x4ab502371d95);

constexpr uint8_t SCREEN_TYPE_EFI_FRAMEBUFFER = 0x70;

constexpr uint32_t SCREEN_CAPABILITY_ALWAYS = 1 << 0;
constexpr uint32_t SCREEN_CAPABILITY_BASE_HIGH = 1 << 1;

// The last two words are off their boundaries, but the record as a whole is aligned.
struct [[gnu::packed, gnu::aligned(4)]] screen_record {
    static constexpr const efi_guid& GUID = KORVU_EFI_SCREEN_RECORD_GUID;

    uint8_t zero_00[15];
    uint8_t screen_type;
    uint8_t zero_10[2];
    uint16_t width;
    uint16_t height;
    uint16_t depth;  // bits per pixel
    uint32_t base_low;
    uint32_t frame_size;
    uint8_t zero_20[4];
    uint16_t line_length;  // in bytes
    uint8_t red_size, red_position;
    uint8_t green_size, green_position;
    uint8_t blue_size, blue_position;
    uint8_t reserved_size, reserved_position;
    uint8_t zero_2e[4];
    uint16_t page_count;
    uint8_t zero_34[2];
    uint32_t capability_flags;
    uint32_t base_high;
    uint8_t zero_3e[2];
};
static_assert(offsetof(screen_record, screen_type) == 0x0f);
static_assert(offsetof(screen_record, width) == 0x12);
static_assert(offsetof(screen_record, base_low) == 0x18);
static_assert(offsetof(screen_record, line_length) == 0x24);
static_assert(offsetof(screen_record, page_count) == 0x32);
static_assert(offsetof(screen_record, capability_flags) == 0x36);
static_assert(sizeof(screen_record) == 64);

// Returns a record that is zeroed and installed, or null.
screen_record* install_screen_record();

// The name under which the boot sequence asks for it.
inline screen_record* install_screen_record_entry() {
    return install_screen_record();
}

void fill_screen_record(screen_record& record, const efi_graphics_output_mode& mode);

// Does nothing for null.
void remove_screen_record(screen_record* record);
