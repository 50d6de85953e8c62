#pragma once

#include "efi_stub/uefi/types.h"

inline constexpr efi_guid KORVU_EFI_MEMRESERVE_TABLE_GUID =
    make_guid(0x888eb0c6, 0x8ede, 0x4ff5, 0xa8f0, 0x9aee5cb977c2);

// A place for the kernel's own memory reservations: once it runs, it can no longer add a table.
struct memreserve_table {
    static constexpr const efi_guid& GUID = KORVU_EFI_MEMRESERVE_TABLE_GUID;

    uint32_t words[4];
};
static_assert(sizeof(memreserve_table) == 16);

// Installs the table, all zero.
void install_memreserve_table();
