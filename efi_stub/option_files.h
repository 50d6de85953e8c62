#pragma once

#include "efi_stub/uefi/loaded_image.h"

// Reads every file that the load options name with `option`, such as u"initrd=", back to back into
// one run of pages. `option_size` is in bytes, without a NUL. The run ends below the soft limit if
// it can, and below the hard limit in any case.
//
// Gives EFI_NOT_READY and two zeros if that comes to no bytes at all. Any other failure leaves
// nothing allocated and writes neither output; unless an output is null, it has been logged.
efi_status load_option_files(const efi_loaded_image_protocol& image, const char16_t* option,
                             int32_t option_size, uint32_t soft_limit, uint32_t hard_limit,
                             uint32_t* address, uint32_t* size);
