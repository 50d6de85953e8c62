#include "tests/decompressor/pretend_heap.h"

#include <stdlib.h>

#include "decompressor/halt.h"
#include "image/address_table.h"

// The real address table names these, but nothing on the host goes through their slots.
extern "C" const uint8_t payload_start[1] = {}, payload_end[1] = {};

void halt_with_message(const char* /*message*/) {
    abort();
}

pretend_heap::pretend_heap(size_t size) : memory(size, 0xa5) {
    const address_table& table = global_offset_table;
    table.heap_start = reinterpret_cast<uintptr_t>(memory.data());
    table.heap_end = table.heap_start + size;
    table.heap_next = 0;
    table.heap_live_count = 0;
}
