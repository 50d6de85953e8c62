// Pool, pages and the memory map.
//
// The stub keeps addresses in 32 bits, so all of it lies low in the host's address space. To ASan
// every byte is poisoned that has not been handed out, and a new block holds rubbish.
#pragma once

#include <map>
#include <vector>

#include "efi_stub/uefi/boot_services.h"
#include "tests/efi_stub/firmware/bytes.h"

constexpr uint32_t PAGE = 0x1000;
constexpr uint32_t MIB = 0x100000;

// A test may put regions elsewhere too. Their pages can be allocated, but not touched.
constexpr uint32_t RAM = 0x40000000;
constexpr uint32_t RAM_SIZE = 64 * MIB;

// Memory types and attributes.
constexpr uint32_t LOADER_DATA = 2;
constexpr uint32_t BOOT_SERVICES_DATA = 4;
constexpr uint32_t RUNTIME_SERVICES_DATA = 6;
constexpr uint32_t CONVENTIONAL = 7;
constexpr uint32_t ACPI_RECLAIM = 9;
constexpr uint64_t HOT_PLUGGABLE = 0x100000;
constexpr uint64_t RUNTIME = uint64_t{1} << 63;

// Larger than UEFI's structure, as on most real firmware.
constexpr uint32_t DESCRIPTOR_SIZE = 48;
constexpr uint32_t DESCRIPTOR_VERSION = 1;

struct region {
    uint64_t start;
    uint64_t size;
    uint32_t type = CONVENTIONAL;
    uint64_t attributes = 0;
};

constexpr region runtime_region(uint64_t start, uint64_t pages) {
    return {start, pages * PAGE, RUNTIME_SERVICES_DATA, RUNTIME};
}

struct pool_block {
    uint32_t size;
    uint32_t type;
};

struct pretend_memory {
    explicit pretend_memory(efi_boot_services& services);
    ~pretend_memory();

    // As they are before any pages are allocated.
    std::vector<region> regions = {{RAM, RAM_SIZE}, runtime_region(0x50003000, 2)};
    uint32_t map_key = 100;

    // By address.
    std::map<uint32_t, pool_block> pool;
    std::map<uint32_t, bytes> freed_pool;  // what a block held when it was freed
    std::map<uint64_t, uint64_t> pages;    // to their ends

    uint64_t allocated_pages() const;

    // What GetMemoryMap would give now.
    bytes descriptors() const;

    // Puts data in the firmware's own memory, which the stub must not free.
    uint32_t place(const bytes& data);

    // Puts data in the pool, for the stub to free.
    uint32_t place_in_pool(const bytes& data, uint32_t type = BOOT_SERVICES_DATA);

    uint32_t heap_used = 0;
};
