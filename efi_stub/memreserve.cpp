#include "efi_stub/memreserve.h"

#include "efi_stub/console.h"
#include "efi_stub/firmware.h"

void install_memreserve_table() {
    memreserve_table* table;
    if (allocate_pool(EfiLoaderData, sizeof(*table), table) != EFI_SUCCESS) {
        log_error("ERROR: Failed to allocate memreserve entry!\n");
        return;
    }
    *table = {};
    if (install_table(table) != EFI_SUCCESS)
        log_error("ERROR: Failed to install memreserve config table!\n");
}
