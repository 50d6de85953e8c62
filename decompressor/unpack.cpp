#include "decompressor/unpack.h"

#include "decompressor/boot_console.h"
#include "decompressor/halt.h"
#include "decompressor/xz_unpack.h"
#include "image/address_table.h"

void unpack_kernel(uint8_t* output, uintptr_t heap_start, uintptr_t heap_end,
                   uint32_t machine_type) {
    const address_table& table = global_offset_table;
    table.unpack_output = output;
    table.heap_start = heap_start;
    table.heap_end = heap_end;
    table.boot_machine_type = machine_type;

    boot_console_print("Uncompressing Korvu...");
    const int32_t length = table.payload_end - table.payload_start;
    if (xz_unpack_buffer(table.payload_start, length, output, table.halt_with_message) != 0)
        halt_with_message("decompressor returned an error");
    boot_console_print(" done, booting the kernel.\n");
}
