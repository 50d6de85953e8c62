// Which device tree the kernel's is made from.
#pragma once

#include "efi_stub/uefi/loaded_image.h"

struct tree_source {
    uint32_t address;
    uint32_t size;   // 0 if there is no tree
    bool from_file;  // then the pages are ours; the firmware's own tree is only ever read
};

// Takes the file named with dtb=, or else the firmware's tree, or else none.
// Fails, with nothing to release, if that file cannot be loaded.
[[nodiscard]] bool choose_tree_source(const efi_loaded_image_protocol& image,
                                      const char* command_line, tree_source& source);

void release_tree_source(const tree_source& source);
