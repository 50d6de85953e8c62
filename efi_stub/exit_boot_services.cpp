#include "efi_stub/exit_boot_services.h"

#include "efi_stub/firmware.h"
#include "efi_stub/options.h"
#include "efi_stub/pci_dma.h"

efi_status exit_boot_services_with_map(efi_handle image_handle, void* context,
                                       final_map_callback callback) {
    if (stub_option_flags.disable_pci_dma)
        disable_bridge_bus_mastering();

    memory_map_record* map;
    efi_status status = snapshot_memory_map(map, true);
    if (status != EFI_SUCCESS)
        return status;

    // The key goes stale if anything is allocated or freed from here on.
    status = callback(*map, context);
    if (status != EFI_SUCCESS) {
        remove_and_free_table(map);
        return status;
    }
    status = boot_services().ExitBootServices(image_handle, map->map_key);
    if (status != EFI_INVALID_PARAMETER)
        return status;

    // It went stale all the same, through one of the firmware's own events. The first attempt has
    // stopped those, and most services with them, so one more is both enough and all there can be.
    status = read_memory_map(*map);
    if (status == EFI_SUCCESS)
        status = callback(*map, context);
    if (status == EFI_SUCCESS)
        status = boot_services().ExitBootServices(image_handle, map->map_key);
    return status;
}
