#pragma once

#include "efi_stub/uefi/loaded_image.h"

// Collects what the firmware knows for the kernel, and enters the kernel at `image_addr`.
// Returns only if the boot has failed.
efi_status stub_boot_sequence(efi_handle image_handle, const efi_loaded_image_protocol& image,
                              uint32_t image_addr, const char* command_line);
