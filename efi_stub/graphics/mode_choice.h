#pragma once

#include "efi_stub/uefi/graphics_output.h"

// Does what video_request asks. If that cannot be done, says why and leaves the mode as it is.
void apply_video_request(efi_graphics_output_protocol& output);
