#pragma once

#include "efi_stub/uefi/system_table.h"

// The PE entry point. Returns only if the boot has failed.
// `used`, since the optimiser sees the whole stub and no call of this.
extern "C" [[gnu::used]] efi_status uefi_image_entry(efi_handle image_handle,
                                                     efi_system_table* system_table);
