#pragma once

#include "efi_stub/uefi/types.h"

inline constexpr efi_guid EFI_LOADED_IMAGE_PROTOCOL_GUID =
    make_guid(0x5b1b31a1, 0x9562, 0x11d2, 0x8e3f, 0x00a0c969723b);

struct efi_loaded_image_protocol {
    static constexpr const efi_guid& GUID = EFI_LOADED_IMAGE_PROTOCOL_GUID;

    uint32_t Revision;
    efi_handle ParentHandle;
    void* SystemTable;
    efi_handle DeviceHandle;
    void* FilePath;
    void* Reserved;
    uint32_t LoadOptionsSize;     // in bytes
    const char16_t* LoadOptions;  // may be null, and need not end in a NUL
};
ASSERT_OFFSET(efi_loaded_image_protocol, DeviceHandle, 0x0c);
ASSERT_OFFSET(efi_loaded_image_protocol, LoadOptions, 0x1c);

// A size without options to go with it counts for nothing.
inline uint32_t load_options_size(const efi_loaded_image_protocol& image) {
    return image.LoadOptions != nullptr ? image.LoadOptionsSize : 0;
}
