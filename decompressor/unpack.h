#pragma once

#include <stdint.h>

// Unpacks the payload to `output`. Returns only if all of it arrived intact; halts otherwise.
// Needs the address table fixed up and the BSS cleared.
extern "C" void unpack_kernel(uint8_t* output, uintptr_t heap_start, uintptr_t heap_end,
                              uint32_t machine_type);
