#pragma once

#include <stdint.h>

// Checks a guess at the start of RAM against a device tree. Returns the guess if it lies in a
// memory bank or the tree knows no better, else the lowest usable address rounded up to 2 MiB.
//
// `tree` is whatever the boot loader passed, and need not be a tree. This runs before the fix-up:
// it needs a stack and libfdt's guard slot, and may use no variable.
extern "C" uint32_t find_memory_start(uint32_t guess, const void* tree);
