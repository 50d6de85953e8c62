#include "decompressor/memory_start.h"

#include <libfdt.h>
#include <string.h>

#include <algorithm>

#include "lib/arithmetic.h"
#include "lib/bytes.h"

namespace {

constexpr uint32_t RAM_START_ALIGNMENT = 0x200000;
constexpr uint32_t HIGHEST_RAM_START = -RAM_START_ALIGNMENT;

// The cells of a property that have yet to be read.
struct cell_list {
    const fdt32_t* next;  // null if there is no such property
    uint32_t count;
};

// How many cells an address and a size take.
struct cell_counts {
    uint32_t address;
    uint32_t size;
};

struct memory_range {
    uint64_t base;
    uint64_t size;
};

// `node` may be a libfdt error: the property is then absent, and its length negative.
cell_list cells_of(const void* tree, int node, const char* name) {
    int length = 0;
    const auto* value = static_cast<const fdt32_t*>(fdt_getprop(tree, node, name, &length));
    return {value, length > 0 ? static_cast<uint32_t>(length / sizeof(fdt32_t)) : 0};
}

uint64_t read_cells(const fdt32_t* cells, uint32_t count) {
    const uint64_t first = load_be32(cells);
    return count > 1 ? first << 32 | load_be32(cells + 1) : first;
}

uint32_t root_cell_count(const void* tree, const char* name) {
    const cell_list value = cells_of(tree, fdt_path_offset(tree, "/"), name);
    return value.count > 0 ? load_be32(value.next) : 1;
}

bool is_supported_cell_count(uint32_t count) {
    return count == 1 || count == 2;
}

// Takes the next address and size off the list, if a whole pair is left.
bool take_range(cell_list& list, const cell_counts& counts, memory_range& range) {
    const uint32_t stride = counts.address + counts.size;
    if (list.count < stride)
        return false;
    range.base = read_cells(list.next, counts.address);
    range.size = read_cells(list.next + counts.address, counts.size);
    list.next += stride;
    list.count -= stride;
    return true;
}

// Without translation, the kernel can be placed only below 4 GiB.
bool is_reachable(const memory_range& range) {
    return range.size != 0 && range.base <= UINT32_MAX;
}

bool contains(const memory_range& range, uint32_t address) {
    return address >= range.base && address - range.base < range.size;
}

// The memory banks that a node describes: none unless it is a memory node.
cell_list banks_of(const void* tree, int node) {
    int length = 0;
    const void* type = fdt_getprop(tree, node, "device_type", &length);
    constexpr int wanted_length = sizeof("memory");
    if (type == nullptr || length < wanted_length || memcmp(type, "memory", wanted_length) != 0)
        return {};

    const cell_list usable = cells_of(tree, node, "korvu,usable-memory");
    return usable.next != nullptr ? usable : cells_of(tree, node, "reg");
}

}  // namespace

uint32_t find_memory_start(uint32_t guess, const void* tree) {
    if (tree == nullptr || load_be32(tree) != FDT_MAGIC)
        return guess;

    const cell_counts counts = {root_cell_count(tree, "#address-cells"),
                                root_cell_count(tree, "#size-cells")};
    if (!is_supported_cell_count(counts.address) || !is_supported_cell_count(counts.size))
        return guess;

    // A kernel confined to part of RAM goes to the start of that part, wherever the guess lies.
    cell_list limit = cells_of(tree, fdt_path_offset(tree, "/chosen"), "korvu,usable-memory-range");
    memory_range usable = {};
    const bool confined = take_range(limit, counts, usable);
    if (confined && !is_reachable(usable))
        return guess;

    uint32_t lowest = UINT32_MAX;
    for (int node = fdt_next_node(tree, -1, nullptr); node >= 0;
         node = fdt_next_node(tree, node, nullptr)) {
        cell_list banks = banks_of(tree, node);
        for (memory_range bank = {}; take_range(banks, counts, bank);) {
            if (!is_reachable(bank))
                continue;
            if (!confined && contains(bank, guess))
                return guess;

            const uint32_t start = std::max<uint32_t>(bank.base, usable.base);
            if (!confined || (contains(bank, start) && contains(usable, start)))
                lowest = std::min(lowest, start);
        }
    }

    if (lowest > HIGHEST_RAM_START)
        return guess;
    return round_up(lowest, RAM_START_ALIGNMENT);
}
