#pragma once

#include <stdint.h>

// Unpacks the kernel at `image_addr`, a multiple of 32 KiB, and enters it with the given device
// tree. For a caller that has left the UEFI boot services and owns the kernel's place, and the
// 16 KiB below it, outright: nothing is guessed, tested or moved.
extern "C" [[noreturn]] void efi_stub_handover(uint32_t image_addr, uint32_t tree_address,
                                               uint32_t tree_size);
