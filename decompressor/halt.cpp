#include "decompressor/halt.h"

#include "decompressor/boot_console.h"
#include "lib/traps.h"

// A function of its own, so that a debugger finds the message in the first argument register, and
// a known symbol at the program counter wherever the image has moved to.
extern "C" [[noreturn, gnu::noinline]] void halted(const char* message) {
    for (;;)
        asm volatile("" : : "r"(message));
}

void halt_with_message(const char* message) {
    boot_console_print("\n\n");
    boot_console_print(message);
    boot_console_print("\n\n -- System halted");
    halted(message);
}

void division_by_zero_trap() {
    halt_with_message("Attempting division by 0!");
}

void buffer_overflow_trap(const char* /*name*/) {
    halt_with_message("detected buffer overflow");
}
