// Copies of the firmware's memory map.
#pragma once

#include "efi_stub/uefi/memory.h"

inline constexpr efi_guid KORVU_EFI_BOOT_MEMMAP_GUID =
    make_guid(0x87e938e2, 0x04c0, 0x4aea, 0xa913, 0xc965713e055c);

struct memory_map_record {
    static constexpr const efi_guid& GUID = KORVU_EFI_BOOT_MEMMAP_GUID;

    uint32_t map_size;   // bytes of descriptors
    uint32_t desc_size;  // from one descriptor to the next
    uint32_t desc_version;
    uint32_t map_key;
    uint32_t buffer_size;  // room for descriptors
    alignas(8) uint8_t descriptors[];
};
static_assert(offsetof(memory_map_record, buffer_size) == 16);
static_assert(offsetof(memory_map_record, descriptors) == 24 && sizeof(memory_map_record) == 24);

// What a map would be like if it were read now.
struct memory_map_shape {
    uint32_t map_size;
    uint32_t desc_size;
    uint32_t desc_version;
};

efi_status probe_memory_map(memory_map_shape& shape);

// Reads the map into a new record. With `install` that is a configuration table for the kernel;
// without, it is pool memory for the caller to free. A failure leaves nothing behind.
efi_status snapshot_memory_map(memory_map_record*& map, bool install);

// Brings a record up to date, without allocating.
efi_status read_memory_map(memory_map_record& map);

// for (efi_memory_descriptor& region : regions_of(map))

struct region_range {
    uint8_t* next;
    uint32_t bytes_left;
    uint32_t stride;

    struct sentinel {};
    region_range begin() const { return *this; }
    static sentinel end() { return {}; }
    bool operator!=(sentinel /*end*/) const { return bytes_left >= stride; }
    efi_memory_descriptor& operator*() const {
        return *reinterpret_cast<efi_memory_descriptor*>(next);
    }
    void operator++() {
        next += stride;
        bytes_left -= stride;
    }
};

inline region_range regions_of(memory_map_record& map) {
    return {map.descriptors, map.map_size, map.desc_size};
}
