#include "efi_stub/graphics/screen_record.h"

#include "efi_stub/firmware.h"
#include "efi_stub/graphics/modes.h"

namespace {

constexpr efi_pixel_bitmask RGB_MASKS = {0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000};
constexpr efi_pixel_bitmask BGR_MASKS = {0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000};

const efi_pixel_bitmask& masks_of(const efi_graphics_mode_information& info) {
    if (info.PixelFormat == PixelBitMask)
        return info.PixelInformation;
    return info.PixelFormat == PixelRedGreenBlueReserved8BitPerColor ? RGB_MASKS : BGR_MASKS;
}

}  // namespace

screen_record* install_screen_record() {
    screen_record* record;
    if (allocate_pool(EfiACPIReclaimMemory, sizeof(*record), record) != EFI_SUCCESS)
        return nullptr;
    *record = {};
    if (install_table(record) != EFI_SUCCESS) {
        free_pool(record);
        return nullptr;
    }
    return record;
}

void fill_screen_record(screen_record& record, const efi_graphics_output_mode& mode) {
    const efi_graphics_mode_information& info = *mode.Info;
    record.screen_type = SCREEN_TYPE_EFI_FRAMEBUFFER;
    record.width = info.HorizontalResolution;
    record.height = info.VerticalResolution;
    record.page_count = 1;

    record.base_low = mode.FrameBufferBase;
    record.base_high = mode.FrameBufferBase >> 32;
    record.capability_flags =
        SCREEN_CAPABILITY_ALWAYS | (record.base_high != 0 ? SCREEN_CAPABILITY_BASE_HIGH : 0);

    const efi_pixel_bitmask& masks = masks_of(info);
    mask_position_size(masks.RedMask, record.red_position, record.red_size);
    mask_position_size(masks.GreenMask, record.green_position, record.green_size);
    mask_position_size(masks.BlueMask, record.blue_position, record.blue_size);
    mask_position_size(masks.ReservedMask, record.reserved_position, record.reserved_size);
    record.depth = record.red_size + record.green_size + record.blue_size + record.reserved_size;

    // A line may be longer than the picture is wide.
    record.line_length = info.PixelsPerScanLine * record.depth / 8;
    record.frame_size = uint32_t{record.line_length} * record.height;
}

void remove_screen_record(screen_record* record) {
    if (record != nullptr)
        remove_and_free_table(record);
}
