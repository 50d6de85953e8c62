/*
 * Keeps the pretend machine's memory at fixed 32-bit addresses and lets ASan watch it. It is
 * mapped once and poisoned; place() and AllocatePages open the bytes that they hand out, and
 * freeing closes them again. `regions` and `pages` together give the memory map, from which
 * AllocatePages also picks its place. Allocating and freeing raise `map_key`, so that
 * exit_boot_services refuses a key taken earlier.
 */
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>

#include "tests/efi_stub/firmware/firmware.h"

namespace {

// Pool blocks and the firmware's own data. Nothing in it is used twice, so a stale pointer shows.
constexpr uint32_t HEAP = 0x30000000;
constexpr uint32_t HEAP_SIZE = 8 * MIB;
// The gap stays poisoned, so that running off the end of a block is caught and does not reach the
// next.
constexpr uint32_t GAP_BETWEEN_BLOCKS = 64;

// Only the kernel's window is larger, and the stub has no business inside that.
constexpr uint32_t LARGEST_USABLE_BLOCK = 8 * MIB;

// Fills fresh memory, so that code which counts on zeros goes wrong.
constexpr char RUBBISH = '\xa5';

void map_poisoned(uint32_t address, uint32_t size) {
    void* wanted = pointer_to(address);
    if (mmap(wanted, size, PROT_READ | PROT_WRITE,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0) != wanted) {
        perror("cannot map the pretend memory");
        abort();
    }
    ASAN_POISON_MEMORY_REGION(wanted, size);
}

// Other blocks are still handed out by AllocatePages, but their memory is neither filled nor
// unpoisoned.
bool is_usable(uint64_t start, uint64_t end) {
    return start >= RAM && end <= RAM + RAM_SIZE && end - start <= LARGEST_USABLE_BLOCK;
}

void poison_pages(uint64_t start, uint64_t end) {
    if (is_usable(start, end))
        ASAN_POISON_MEMORY_REGION(pointer_to(start), end - start);
}

// The regions, cut up by the pages that have been allocated in them.
std::vector<region> current_map(const pretend_memory& memory) {
    std::vector<region> map;
    for (const region& whole : memory.regions) {
        // A region 0x1000-0x5000 with the pages 0x2000-0x3000 taken gives three entries, the
        // middle one LOADER_DATA. `next` moves upwards, so `pages` has to come in order of
        // address.
        uint64_t next = whole.start;
        const auto add_up_to = [&](uint64_t end, uint32_t type) {
            if (end > next)
                map.push_back({next, end - next, type, whole.attributes});
            next = end;
        };
        for (const auto& [start, end] : memory.pages) {
            if (start >= whole.start && end <= whole.start + whole.size) {
                add_up_to(start, whole.type);
                add_up_to(end, LOADER_DATA);
            }
        }
        add_up_to(whole.start + whole.size, whole.type);
    }
    return map;
}

// The highest free place from `lowest` on that ends at or before `limit`.
std::optional<uint64_t> find_room(uint64_t size, uint64_t lowest, uint64_t limit) {
    std::optional<uint64_t> found;
    for (const region& free : current_map(firmware->memory)) {
        // The end is rounded down to a page: a limit of 0x2345 gives 0x2000. The test below adds
        // the size to the start, because taking it from a small end would wrap below zero.
        const uint64_t end = std::min(free.start + free.size, limit) / PAGE * PAGE;
        if (free.type == CONVENTIONAL && end >= std::max(free.start, lowest) + size)
            found = std::max(found.value_or(0), end - size);
    }
    return found;
}

efi_status allocate_pages(efi_allocate_type how, efi_memory_type type, uint32_t count,
                          uint64_t* address) {
    const bool exact = how == 2;
    if (const efi_status error =
            begin_call("AllocatePages", count, exact ? "at" : "up to", *address))
        return error;
    EXPECT_TRUE(exact || how == 1);
    EXPECT_EQ(type, LOADER_DATA);
    EXPECT_NE(count, 0u);

    const uint64_t size = uint64_t{count} * PAGE;
    // For an exact request the window is just as long as the block, so one place can fit.
    // Otherwise the address is the last byte allowed, hence the + 1: 0x3fffffff becomes the limit
    // 0x40000000.
    const auto start =
        exact ? find_room(size, *address, *address + size) : find_room(size, 0, *address + 1);
    if (!start)
        return exact ? EFI_NOT_FOUND : EFI_OUT_OF_RESOURCES;

    if (is_usable(*start, *start + size)) {
        ASAN_UNPOISON_MEMORY_REGION(pointer_to(*start), size);
        memset(pointer_to(*start), RUBBISH, size);
    }
    firmware->memory.pages[*start] = *start + size;
    firmware->memory.map_key++;
    *address = *start;
    return EFI_SUCCESS;
}

efi_status free_pages(uint64_t start, uint32_t count) {
    const efi_status status = begin_call("FreePages", count, "at", start);
    const uint64_t end = start + uint64_t{count} * PAGE;
    auto& pages = firmware->memory.pages;
    const auto block = std::ranges::find_if(
        pages, [&](const auto& held) { return held.first <= start && end <= held.second; });
    if (block == pages.end() || count == 0)
        return object("these pages are not allocated");

    // Copied out, since erase() ends the iterator. A part may be freed: 0x2000-0x4000 out of
    // 0x1000-0x5000 leaves 0x1000-0x2000 and 0x4000-0x5000.
    const auto [block_start, block_end] = *block;
    pages.erase(block);
    if (block_start < start)
        pages[block_start] = start;
    if (end < block_end)
        pages[end] = block_end;
    poison_pages(start, end);
    firmware->memory.map_key++;
    return status;
}

efi_status allocate_pool(efi_memory_type type, uint32_t size, void** block) {
    if (const efi_status error = begin_call("AllocatePool", size))
        return error;
    if (size > MIB)
        return EFI_OUT_OF_RESOURCES;
    *block = pointer_to(firmware->memory.place_in_pool(bytes(size, RUBBISH), type));
    return EFI_SUCCESS;
}

efi_status free_pool(void* block) {
    const efi_status status = begin_call("FreePool");
    pretend_memory& memory = firmware->memory;
    const uint32_t address = address_of(block);
    if (!memory.pool.contains(address))
        return object("this is no pool block, or has been freed before");
    if (firmware->tables.lists(address))
        return object("this block is an installed table");

    const uint32_t size = memory.pool.extract(address).mapped().size;
    // The contents must be saved before the block is poisoned, as reading them afterwards would
    // trip ASan.
    memory.freed_pool[address] = bytes_at(address, size);
    ASAN_POISON_MEMORY_REGION(block, size);
    memory.map_key++;
    return status;
}

efi_status get_memory_map(uint32_t* size, void* map, uint32_t* key, uint32_t* descriptor_size,
                          uint32_t* version) {
    if (const efi_status error = begin_call("GetMemoryMap"))
        return error;
    *descriptor_size = DESCRIPTOR_SIZE;
    *version = DESCRIPTOR_VERSION;
    // The caller learns the size it needs even when its buffer is too small, but gets a key only
    // together with a map.
    const efi_status status = deliver(firmware->memory.descriptors(), size, map);
    if (status == EFI_SUCCESS)
        *key = firmware->memory.map_key;
    return status;
}

}  // namespace

pretend_memory::pretend_memory(efi_boot_services& services) {
    // Static, so done once in the process: mapping again would find the addresses taken and abort.
    // Later firmwares rely on the destructor to poison what was used.
    [[maybe_unused]] static const bool mapped = [] {
        map_poisoned(HEAP, HEAP_SIZE);
        map_poisoned(RAM, RAM_SIZE);
        return true;
    }();
    services.AllocatePages = allocate_pages;
    services.FreePages = free_pages;
    services.AllocatePool = allocate_pool;
    services.FreePool = free_pool;
    services.GetMemoryMap = get_memory_map;
}

pretend_memory::~pretend_memory() {
    ASAN_POISON_MEMORY_REGION(pointer_to(HEAP), heap_used);
    for (const auto& [start, end] : pages)
        poison_pages(start, end);
}

uint64_t pretend_memory::allocated_pages() const {
    uint64_t count = 0;
    for (const auto& [start, end] : pages)
        count += (end - start) / PAGE;
    return count;
}

bytes pretend_memory::descriptors() const {
    bytes map;
    for (const region& entry : current_map(*this)) {
        // Five 64-bit fields make 40 bytes, and filler takes up the rest of DESCRIPTOR_SIZE, so a
        // reader has to step by the size it was told and not by 40.
        map += le64(entry.type) + le64(entry.start) + le64(0) + le64(entry.size / PAGE) +
               le64(entry.attributes) + bytes(DESCRIPTOR_SIZE - 40, '\xff');
    }
    return map;
}

uint32_t pretend_memory::place(const bytes& data) {
    const uint32_t address = HEAP + heap_used;
    // 10 bytes round up to 16, and with the gap the next block starts 80 further on. Blocks thus
    // begin on a multiple of 8, which lets ASan guard their exact end, and even empty data gets an
    // address of its own.
    heap_used += (data.size() + 7) / 8 * 8 + GAP_BETWEEN_BLOCKS;
    if (heap_used > HEAP_SIZE)
        throw std::length_error("the pretend firmware's heap is full");
    ASAN_UNPOISON_MEMORY_REGION(pointer_to(address), data.size());
    data.copy(pointer_to<char>(address), data.size());
    return address;
}

uint32_t pretend_memory::place_in_pool(const bytes& data, uint32_t type) {
    const uint32_t address = place(data);
    // This entry is what makes FreePool accept the block; data from place() alone is refused.
    pool[address] = {static_cast<uint32_t>(data.size()), type};
    map_key++;
    return address;
}
