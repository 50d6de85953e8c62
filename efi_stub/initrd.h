#pragma once

#include "efi_stub/uefi/loaded_image.h"

// Names both the table and the device path on which a boot loader offers a RAM disk.
inline constexpr efi_guid KORVU_EFI_INITRD_MEDIA_GUID =
    make_guid(0x5568e427, 0x68fc, 0x4f3d, 0xac74, 0xca555231cc68);

struct initrd_table {
    static constexpr const efi_guid& GUID = KORVU_EFI_INITRD_MEDIA_GUID;

    uint32_t base;
    uint32_t size;
};
static_assert(sizeof(initrd_table) == 8);

// Loads the initial RAM disk and installs its table: the one offered on the device path, or else
// the files named with initrd=. Having none is no failure. The limits are load_option_files's.
//
// `image` may be null, for the device path alone. So may `table`, which otherwise receives
// what was installed.
efi_status load_initrd(const efi_loaded_image_protocol* image, uint32_t soft_limit,
                       uint32_t hard_limit, initrd_table** table);
