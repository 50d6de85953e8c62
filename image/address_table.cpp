#include "image/address_table.h"

#include "decompressor/halt.h"

extern "C" const uint8_t payload_start[], payload_end[];

// The whole BSS, in this order. It holds rubbish until fixup_and_unpack clears it.
static uintptr_t heap_end;
static uintptr_t heap_start;
static uint8_t* unpack_output;
static uint32_t boot_machine_type;
static uint32_t crc32_table[256];
static int32_t heap_live_count;
static uintptr_t heap_next;

[[gnu::section(".address_table")]] constinit address_table global_offset_table = {
    .payload_end = payload_end,
    .heap_next = heap_next,
    .payload_start = payload_start,
    .heap_live_count = heap_live_count,
    .crc32_table = crc32_table,
    .heap_end = heap_end,
    .halt_with_message = halt_with_message,
    .unpack_output = unpack_output,
    .boot_machine_type = boot_machine_type,
    .heap_start = heap_start,
};
