#pragma once

#include <stddef.h>
#include <stdint.h>

// Fills crc32_table. Computing it takes less room in the image than carrying it.
void xz_crc32_init();

// To go on from earlier bytes, pass their CRC.
uint32_t xz_crc32(const void* data, size_t size, uint32_t crc = 0);
