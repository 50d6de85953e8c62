#pragma once

#include "efi_stub/uefi/loaded_image.h"

// Builds the kernel's device tree, leaves the boot services and hands over to the decompressor.
// Returns only if the boot has failed, with its own memory freed.
efi_status finish_boot_and_enter_kernel(efi_handle image_handle,
                                        const efi_loaded_image_protocol& image, uint32_t image_addr,
                                        const char* command_line);
