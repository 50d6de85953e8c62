// How UEFI describes memory.
#pragma once

#include "efi_stub/uefi/types.h"

constexpr uint32_t EFI_PAGE_SIZE = 4096;

enum efi_memory_type : uint32_t {
    EfiLoaderData = 2,
    EfiConventionalMemory = 7,
    EfiACPIReclaimMemory = 9,
};

constexpr uint64_t EFI_MEMORY_XP = 0x4000;
constexpr uint64_t EFI_MEMORY_RO = 0x20000;
constexpr uint64_t EFI_MEMORY_HOT_PLUGGABLE = 0x100000;
constexpr uint64_t EFI_MEMORY_RUNTIME = uint64_t{1} << 63;

// A map may set these further apart than their size.
struct efi_memory_descriptor {
    efi_memory_type Type;
    uint64_t PhysicalStart;
    uint64_t VirtualStart;
    uint64_t NumberOfPages;
    uint64_t Attribute;
};
static_assert(offsetof(efi_memory_descriptor, PhysicalStart) == 8);
static_assert(sizeof(efi_memory_descriptor) == 40);
