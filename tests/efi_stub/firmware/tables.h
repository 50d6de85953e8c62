// The configuration tables.
#pragma once

#include <vector>

#include "efi_stub/uefi/system_table.h"
#include "tests/efi_stub/firmware/bytes.h"

struct pretend_tables {
    explicit pretend_tables(efi_boot_services& services);

    // Adds an entry, even if there is one with this GUID.
    void add(std::string_view guid, uint32_t address);

    // 0 if there is no such table.
    uint32_t address(std::string_view guid) const;
    bool lists(uint32_t address) const;

    // The whole pool block of a table, which must be of that memory type. Empty if there is none.
    bytes content(std::string_view guid, uint32_t type) const;

    std::vector<efi_configuration_table> entries;
};
