#include "efi_stub/graphics/mode_list.h"

#include <algorithm>

#include "efi_stub/console.h"
#include "efi_stub/firmware.h"
#include "efi_stub/graphics/key_wait.h"
#include "efi_stub/graphics/modes.h"

namespace {

constexpr uint32_t READING_TIME_MICROSECONDS = 10'000'000;

// By pixel format. A bit mask has its depth shown instead.
constexpr char FORMAT_NAMES[PixelFormatMax + 1][4] = {"rgb", "bgr", "", "blt", "xxx"};

void print_mode(uint32_t mode, bool is_current, const efi_graphics_mode_information& info) {
    const efi_pixel_format format = info.PixelFormat;
    const char* name = FORMAT_NAMES[std::min<uint32_t>(format, PixelFormatMax)];
    const uint8_t depth =
        format == PixelBitMask ? pixel_depth_of(format, info.PixelInformation) : 0;
    log_printf("Mode %3u %c%c: Resolution %ux%u-%s%.0hhu\n", mode, is_current ? '*' : ' ',
               is_usable(info) ? ' ' : '-', info.HorizontalResolution, info.VerticalResolution,
               name, depth);
}

void wait_for_reader() {
    console_write_utf8("\nPress any key to continue (or wait 10 seconds)\n");
    efi_input_key key;
    const efi_status status = wait_for_key(READING_TIME_MICROSECONDS, key);
    if (status != EFI_SUCCESS && status != EFI_TIMEOUT) {
        log_error("ERROR: Unable to read key, continuing in 10 seconds\n");
        (void)boot_services().Stall(READING_TIME_MICROSECONDS);
    }
}

}  // namespace

void show_mode_list(efi_graphics_output_protocol& output) {
    log_printf("Available graphics modes are 0-%u\n", output.Mode->MaxMode - 1);
    console_write_utf8("  * = current mode\n  - = unusable mode\n");
    for (uint32_t mode = 0; mode < output.Mode->MaxMode; mode++) {
        efi_graphics_mode_information info;
        if (query_mode(output, mode, info))
            print_mode(mode, mode == output.Mode->Mode, info);
    }
    wait_for_reader();
}
