#pragma once

#include "efi_stub/memory_map.h"

// Must not call the firmware: that could change the map. May run twice, the second time on a newer
// map in the same record.
using final_map_callback = efi_status (*)(memory_map_record& map, void* context);

// Installs the final memory map for the kernel, shows it to the callback, and leaves the boot
// services. Once the firmware has been asked to exit, the map stays installed whatever comes of it.
efi_status exit_boot_services_with_map(efi_handle image_handle, void* context,
                                       final_map_callback callback);
