#pragma once

#include <stdint.h>

// Reports what the EFI stub has left for the kernel, if this tree is the stub's.
void report_uefi(const uint8_t* tree);
