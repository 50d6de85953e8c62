// Each choose_* returns a mode's number: the current one if it has nothing better.

#include "efi_stub/graphics/mode_choice.h"

#include "efi_stub/console.h"
#include "efi_stub/graphics/mode_list.h"
#include "efi_stub/graphics/modes.h"
#include "efi_stub/graphics/video_request.h"

namespace {

bool query_other_usable_mode(efi_graphics_output_protocol& output, uint32_t mode,
                             efi_graphics_mode_information& info) {
    return mode != output.Mode->Mode && query_mode(output, mode, info) && is_usable(info);
}

uint32_t choose_by_number(efi_graphics_output_protocol& output) {
    const uint32_t mode = video_request.mode_or_width;
    if (mode == output.Mode->Mode)
        return mode;

    efi_graphics_mode_information info;
    if (mode >= output.Mode->MaxMode)
        log_error("ERROR: Requested mode is invalid\n");
    else if (!query_mode(output, mode, info))
        log_error("ERROR: Couldn't get mode information\n");
    else if (!is_usable(info))
        log_error("ERROR: Invalid PixelFormat\n");
    else
        return mode;
    return output.Mode->Mode;
}

bool has_requested_resolution(const efi_graphics_mode_information& info) {
    const video_request_record& request = video_request;
    return info.HorizontalResolution == request.mode_or_width &&
           info.VerticalResolution == request.height &&
           (request.pixel_format == ANY_PIXEL_FORMAT || request.pixel_format == info.PixelFormat) &&
           (request.depth == ANY_DEPTH ||
            request.depth == pixel_depth_of(info.PixelFormat, info.PixelInformation));
}

uint32_t choose_by_resolution(efi_graphics_output_protocol& output) {
    if (has_requested_resolution(*output.Mode->Info))
        return output.Mode->Mode;

    for (uint32_t mode = 0; mode < output.Mode->MaxMode; mode++) {
        efi_graphics_mode_information info;
        if (query_other_usable_mode(output, mode, info) && has_requested_resolution(info))
            return mode;
    }
    log_error("ERROR: Couldn't find requested mode\n");
    return output.Mode->Mode;
}

// Orders modes by their area, and then by their depth.
uint64_t rank_of(const efi_graphics_mode_information& info) {
    const uint32_t area = info.HorizontalResolution * info.VerticalResolution;
    return uint64_t{area} << 32 | pixel_depth_of(info.PixelFormat, info.PixelInformation);
}

uint32_t choose_largest(efi_graphics_output_protocol& output) {
    uint32_t best = output.Mode->Mode;
    uint64_t best_rank = rank_of(*output.Mode->Info);
    for (uint32_t mode = 0; mode < output.Mode->MaxMode; mode++) {
        efi_graphics_mode_information info;
        if (!query_other_usable_mode(output, mode, info))
            continue;
        if (const uint64_t rank = rank_of(info); rank > best_rank) {
            best = mode;
            best_rank = rank;
        }
    }
    return best;
}

uint32_t choose_mode(efi_graphics_output_protocol& output) {
    switch (video_request.kind) {
    case VIDEO_REQUEST_MODE:
        return choose_by_number(output);
    case VIDEO_REQUEST_RESOLUTION:
        return choose_by_resolution(output);
    case VIDEO_REQUEST_AUTO:
        return choose_largest(output);
    case VIDEO_REQUEST_LIST:
        show_mode_list(output);
        [[fallthrough]];
    default:
        return output.Mode->Mode;
    }
}

}  // namespace

void apply_video_request(efi_graphics_output_protocol& output) {
    const uint32_t mode = choose_mode(output);
    if (mode != output.Mode->Mode && output.SetMode(&output, mode) != EFI_SUCCESS)
        log_error("ERROR: Failed to set requested mode\n");
}
