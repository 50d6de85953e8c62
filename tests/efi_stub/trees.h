// Device trees to give to the stub, and a look into the one that it hands over.
#pragma once

#include "tests/efi_stub/firmware/firmware.h"

// Has the property "model", two memory reservations and, if there are `bootargs`, a /chosen with
// those and with a memory-map property that an earlier boot has left. `ballast` adds to its size.
bytes make_tree(const char* model, const char* bootargs = nullptr, size_t ballast = 0);

// What make_tree and the kernel store for a text.
bytes c_string(const std::string& text);

// Empty if there is none.
bytes kernel_property(const char* node, const char* name);

// The tree is sound, packed and in pages of its own, and leads to the system table and to the
// memory map as it was at the exit.
void expect_valid_handover();
