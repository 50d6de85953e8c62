// The XZ decoder's memory: a bump allocator over [heap_start, heap_end).
#pragma once

#include <stdint.h>

// Returns a block aligned to 8 bytes, or null.
[[nodiscard]] void* heap_alloc(int32_t size);

// Memory comes back only as a whole, when every block has been released.
void heap_release(void* block);
