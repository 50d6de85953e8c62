#include "decompressor/heap.h"

#include "image/address_table.h"
#include "lib/arithmetic.h"

constexpr uint32_t HEAP_ALIGNMENT = 8;

void* heap_alloc(int32_t size) {
    if (size < 0)
        return nullptr;

    const address_table& table = global_offset_table;
    const uintptr_t next = table.heap_next != 0 ? table.heap_next : table.heap_start;
    const uintptr_t block = round_up(next, HEAP_ALIGNMENT);
    table.heap_next = block + size;

    // heap_end is 0 for a heap that ends with the address space.
    if (table.heap_next > table.heap_end - 1)
        return nullptr;
    table.heap_live_count++;
    return reinterpret_cast<void*>(block);
}

void heap_release(void* /*block*/) {
    const address_table& table = global_offset_table;
    if (--table.heap_live_count == 0)
        table.heap_next = table.heap_start;
}
