#include "lib/stack_guard.h"

#include <stdint.h>

#include "lib/traps.h"

extern "C" {

// No entropy is to be had this early. NUL, line feed and 0xff are the bytes that a runaway string
// copy is least able to reproduce.
extern const uint32_t __stack_chk_guard = 0xff0a0000;

// The link script's name for the one slot that the linker makes.
extern const uint32_t* stack_guard_slot;

[[noreturn]] void __stack_chk_fail() {
    buffer_overflow_trap("stack guard");
}

void set_stack_guard_slot() {
    stack_guard_slot = &__stack_chk_guard;
}
}
