#pragma once

#include "efi_stub/uefi/device_path.h"
#include "efi_stub/uefi/file_system.h"

using file_name = decltype(efi_file_info::FileName);

// Opens the root of the volume that a file lies on, and makes `name` the path to open there.
//
// A name that is the text of a device path chooses its own volume. Any other is a path on
// `own_device`. A failure has been logged.
efi_status open_volume_of(file_name& name, efi_handle own_device, efi_file_protocol*& root);

// Located on first use.
extern efi_device_path_from_text_protocol* device_path_from_text_cache;
