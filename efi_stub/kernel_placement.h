#pragma once

#include "efi_stub/uefi/types.h"

struct kernel_placement {
    uint32_t image_addr;    // where the kernel is unpacked and entered
    uint32_t image_size;    // 0: the kernel lies in the window, and has no pages of its own
    uint32_t reserve_addr;  // the window, which holds the decompressor's section map too
    uint32_t reserve_size;
};

// Reserves the kernel's window, in the first free memory of the map that can hold it.
efi_status place_kernel_image(kernel_placement& kernel);
