#pragma once

#include "efi_stub/uefi/types.h"

inline constexpr efi_guid EFI_MEMORY_ATTRIBUTE_PROTOCOL_GUID =
    make_guid(0xf4560cf6, 0x40ec, 0x4b4a, 0xa192, 0xbf1d57d0b189);

struct efi_memory_attribute_protocol {
    static constexpr const efi_guid& GUID = EFI_MEMORY_ATTRIBUTE_PROTOCOL_GUID;

    efi_status (*GetMemoryAttributes)(efi_memory_attribute_protocol*, uint64_t base,
                                      uint64_t length, uint64_t* attributes);
    efi_status (*SetMemoryAttributes)(efi_memory_attribute_protocol*, uint64_t base,
                                      uint64_t length, uint64_t attributes);
    efi_status (*ClearMemoryAttributes)(efi_memory_attribute_protocol*, uint64_t base,
                                        uint64_t length, uint64_t attributes);
};
ASSERT_OFFSET(efi_memory_attribute_protocol, ClearMemoryAttributes, 8);
