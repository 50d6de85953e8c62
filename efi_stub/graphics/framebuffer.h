#pragma once

#include "efi_stub/graphics/screen_record.h"

// Picks a graphics output, sets the mode that video_request asks for, and describes the result in
// the zeroed `record`. `handle_buffer_size` is what LocateHandle has said that it needs for all
// outputs. On failure the record is untouched; a mode that cannot be set is no failure.
efi_status configure_framebuffer(screen_record& record, uint32_t handle_buffer_size);
