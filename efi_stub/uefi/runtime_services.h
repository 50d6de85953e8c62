#pragma once

#include "efi_stub/uefi/types.h"

inline constexpr efi_guid EFI_GLOBAL_VARIABLE =
    make_guid(0x8be4df61, 0x93ca, 0x11d2, 0xaa0d, 0x00e098032b8c);

constexpr uint32_t EFI_VARIABLE_NON_VOLATILE = 0x1;

struct efi_runtime_services {
    efi_table_header Hdr;
    void* GetTime;
    void* SetTime;
    void* GetWakeupTime;
    void* SetWakeupTime;
    efi_status (*SetVirtualAddressMap)(uint32_t map_size, uint32_t descriptor_size,
                                       uint32_t descriptor_version, void* map);
    void* ConvertPointer;
    efi_status (*GetVariable)(const char16_t* name, const efi_guid* vendor, uint32_t* attributes,
                              uint32_t* size, void* data);
    void* GetNextVariableName;
    efi_status (*SetVariable)(const char16_t* name, const efi_guid* vendor, uint32_t attributes,
                              uint32_t size, const void* data);
};
ASSERT_OFFSET(efi_runtime_services, SetVirtualAddressMap, 0x28);
ASSERT_OFFSET(efi_runtime_services, GetVariable, 0x30);
ASSERT_OFFSET(efi_runtime_services, SetVariable, 0x38);

inline constexpr efi_guid EFI_RT_PROPERTIES_TABLE_GUID =
    make_guid(0xeb66918a, 0x7eef, 0x402a, 0x842e, 0x931d21c38ae9);

constexpr uint32_t EFI_RT_SUPPORTED_SET_VIRTUAL_ADDRESS_MAP = 0x80;

// Says which services outlive the boot services. Firmware without this table keeps them all.
struct efi_rt_properties_table {
    static constexpr const efi_guid& GUID = EFI_RT_PROPERTIES_TABLE_GUID;

    uint16_t Version;
    uint16_t Length;
    uint32_t RuntimeServicesSupported;
};
static_assert(offsetof(efi_rt_properties_table, RuntimeServicesSupported) == 4);
