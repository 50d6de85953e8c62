#include "efi_stub/firmware.h"

#include <string.h>

#include <span>

efi_system_table* system_table_ptr;

void free_pool(void* block) {
    (void)boot_services().FreePool(block);
}

void* find_configuration_table(efi_guid guid) {
    const efi_system_table& system = *system_table_ptr;
    for (const auto& entry : std::span(system.ConfigurationTable, system.NumberOfTableEntries)) {
        if (memcmp(&entry.VendorGuid, &guid, sizeof(guid)) == 0)
            return entry.VendorTable;
    }
    return nullptr;
}
