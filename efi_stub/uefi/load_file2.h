#pragma once

#include "efi_stub/uefi/device_path.h"

inline constexpr efi_guid EFI_LOAD_FILE2_PROTOCOL_GUID =
    make_guid(0x4006c0c1, 0xfcb3, 0x403e, 0x996d, 0x4a6c8724e06d);

struct efi_load_file2_protocol {
    static constexpr const efi_guid& GUID = EFI_LOAD_FILE2_PROTOCOL_GUID;

    efi_status (*LoadFile)(efi_load_file2_protocol*, const efi_device_path*, bool boot_policy,
                           uint32_t* size, void* buffer);
};
ASSERT_OFFSET(efi_load_file2_protocol, LoadFile, 0);
