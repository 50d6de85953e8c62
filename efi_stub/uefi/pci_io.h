#pragma once

#include "efi_stub/uefi/types.h"

inline constexpr efi_guid EFI_PCI_IO_PROTOCOL_GUID =
    make_guid(0x4cf5b200, 0x68b8, 0x4ca5, 0x9eec, 0xb23e3f50029a);

enum efi_pci_io_width : uint32_t { EfiPciIoWidthUint16 = 1 };

struct efi_pci_io_protocol {
    static constexpr const efi_guid& GUID = EFI_PCI_IO_PROTOCOL_GUID;

    using config_access = efi_status (*)(efi_pci_io_protocol*, efi_pci_io_width, uint32_t offset,
                                         uint32_t count, void* buffer);
    void* PollMem;
    void* PollIo;
    void* Mem[2];
    void* Io[2];
    struct {
        config_access Read;
        config_access Write;
    } Pci;
    void* CopyMem;
    void* Map;
    void* Unmap;
    void* AllocateBuffer;
    void* FreeBuffer;
    void* Flush;
    efi_status (*GetLocation)(efi_pci_io_protocol*, uint32_t* segment, uint32_t* bus,
                              uint32_t* device, uint32_t* function);
};
ASSERT_OFFSET(efi_pci_io_protocol, Pci, 0x18);
ASSERT_OFFSET(efi_pci_io_protocol, GetLocation, 0x38);
