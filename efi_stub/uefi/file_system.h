// The simple file system protocol and its files.
#pragma once

#include "efi_stub/uefi/types.h"

constexpr uint64_t EFI_FILE_MODE_READ = 1;

inline constexpr efi_guid EFI_FILE_INFO_ID =
    make_guid(0x09576e92, 0x6d3f, 0x11d2, 0x8e39, 0x00a0c969723b);

struct efi_file_info {
    uint64_t Size;
    uint64_t FileSize;
    uint64_t PhysicalSize;
    uint8_t CreateTime[16];
    uint8_t LastAccessTime[16];
    uint8_t ModificationTime[16];
    uint64_t Attribute;
    char16_t FileName[256];  // of any length in UEFI; this is the longest that FAT has
};
static_assert(offsetof(efi_file_info, FileName) == 80 && sizeof(efi_file_info) == 592);

struct efi_file_protocol {
    uint64_t Revision;
    efi_status (*Open)(efi_file_protocol* directory, efi_file_protocol** file, const char16_t* name,
                       uint64_t mode, uint64_t attributes);
    efi_status (*Close)(efi_file_protocol*);
    void* Delete;
    efi_status (*Read)(efi_file_protocol*, uint32_t* size, void* buffer);
    void* Write;
    void* GetPosition;
    void* SetPosition;
    efi_status (*GetInfo)(efi_file_protocol*, const efi_guid* kind, uint32_t* size, void* buffer);
};
ASSERT_OFFSET(efi_file_protocol, Read, 0x14);
ASSERT_OFFSET(efi_file_protocol, GetInfo, 0x24);

inline constexpr efi_guid EFI_SIMPLE_FILE_SYSTEM_PROTOCOL_GUID =
    make_guid(0x964e5b22, 0x6459, 0x11d2, 0x8e39, 0x00a0c969723b);

struct efi_simple_file_system_protocol {
    static constexpr const efi_guid& GUID = EFI_SIMPLE_FILE_SYSTEM_PROTOCOL_GUID;

    uint64_t Revision;
    efi_status (*OpenVolume)(efi_simple_file_system_protocol*, efi_file_protocol** root);
};
ASSERT_OFFSET(efi_simple_file_system_protocol, OpenVolume, 8);
