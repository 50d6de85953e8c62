// The address table: the only absolute addresses that the image's own code uses.
//
// The file holds link addresses here. fixup_and_unpack adds the load delta to every word, so the
// table is of no use to code that runs earlier: find_memory_start and the EFI stub.
#pragma once

#include <stdint.h>

struct address_table {
    const uint8_t* payload_end;  // past the stream and the length word that follows it
    uintptr_t& heap_next;        // 0 until the first allocation
    const uint8_t* payload_start;
    int32_t& heap_live_count;
    uint32_t (&crc32_table)[256];
    uintptr_t& heap_end;
    void (*halt_with_message)(const char* message);
    uint8_t*& unpack_output;      // kept for the debugger
    uint32_t& boot_machine_type;  // kept for the debugger
    uintptr_t& heap_start;
};
static_assert(sizeof(address_table) == 10 * sizeof(void*), "every member must be one address");

extern "C" address_table global_offset_table;
