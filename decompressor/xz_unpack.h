#pragma once

#include <stdint.h>

// Unpacks a payload: an XZ stream, then its unpacked size as a little-endian 32-bit word. Writes
// no more than that size. Returns 0, or passes the reason to `report_error` and returns -1.
[[nodiscard]] int32_t xz_unpack_buffer(const uint8_t* input, int32_t length, uint8_t* output,
                                       void (*report_error)(const char* message));
