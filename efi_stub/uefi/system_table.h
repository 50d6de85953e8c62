#pragma once

#include "efi_stub/uefi/boot_services.h"
#include "efi_stub/uefi/runtime_services.h"
#include "efi_stub/uefi/text_input.h"
#include "efi_stub/uefi/text_output.h"

constexpr uint64_t EFI_SYSTEM_TABLE_SIGNATURE = 0x5453595320494249;  // "IBI SYST"

// The configuration table that is the firmware's own device tree.
inline constexpr efi_guid EFI_DTB_TABLE_GUID =
    make_guid(0xb1b621d5, 0xf19c, 0x41a5, 0x830b, 0xd9152c69aae0);

struct efi_configuration_table {
    efi_guid VendorGuid;
    void* VendorTable;
};
static_assert(sizeof(efi_configuration_table) == 16 + sizeof(void*));

struct efi_system_table {
    efi_table_header Hdr;
    const char16_t* FirmwareVendor;
    uint32_t FirmwareRevision;
    efi_handle ConsoleInHandle;
    efi_simple_text_input_protocol* ConIn;
    efi_handle ConsoleOutHandle;
    efi_simple_text_output_protocol* ConOut;
    efi_handle StandardErrorHandle;
    efi_simple_text_output_protocol* StdErr;
    efi_runtime_services* RuntimeServices;
    efi_boot_services* BootServices;
    uint32_t NumberOfTableEntries;
    efi_configuration_table* ConfigurationTable;
};
ASSERT_OFFSET(efi_system_table, ConIn, 0x24);
ASSERT_OFFSET(efi_system_table, ConOut, 0x2c);
ASSERT_OFFSET(efi_system_table, RuntimeServices, 0x38);
ASSERT_OFFSET(efi_system_table, ConfigurationTable, 0x44);
