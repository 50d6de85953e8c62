// The device tree that the kernel gets.
#pragma once

#include "efi_stub/memory_map.h"

constexpr uint32_t NEW_FDT_SIZE = 0x200000;

// What a tree's header says of its size.
uint32_t total_size_of(const void* tree);

// Builds the tree in NEW_FDT_SIZE bytes at `tree`: a copy of `source`, or an empty one if
// `source_size` is 0. Its /chosen is complete but for the values of the memory-map properties.
[[nodiscard]] bool build_device_tree(void* tree, const void* source, uint32_t source_size,
                                     const char* command_line);

// Fills those in. Nothing moves or is allocated, so the map stays true.
[[nodiscard]] bool describe_memory_map(void* tree, const memory_map_record& map);
