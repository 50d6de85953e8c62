#pragma once

#include "efi_stub/uefi/loaded_image.h"

// In bytes, without the NUL.
constexpr uint32_t MAX_COMMAND_LINE_LENGTH = 1023;

// Its options apply when the firmware gives none. It does not reach the kernel.
inline constexpr char builtin_command_line[] = "";

// Measures the load options into the TPM, and returns their first line as UTF-8 in pool memory, or
// null for lack of memory. `size` counts the NUL. A line that is too long loses whole words.
char* convert_load_options(const efi_loaded_image_protocol& image, uint32_t& size);
