/*
 * Lets the stub run on the host by taking its register reads from firmware->processor. The
 * handover ends in an exception, which carries the arguments out to the test.
 */
#include "decompressor/efi_handover.h"
#include "efi_stub/cpu_registers.h"
#include "lib/stack_guard.h"
#include "tests/efi_stub/firmware/firmware.h"

uint32_t read_cpsr() {
    return firmware->processor.cpsr;
}

uint32_t read_sctlr() {
    return firmware->processor.sctlr;
}

uint32_t read_hsctlr() {
    // The low five bits are the mode: 0x600001da gives 0x1a, and SVC_MODE gives 0x13.
    EXPECT_EQ(firmware->processor.cpsr & 0x1f, 0x1au) << "HSCTLR is undefined outside HYP mode";
    return firmware->processor.hsctlr;
}

uint32_t read_id_mmfr0() {
    return firmware->processor.id_mmfr0;
}

void set_stack_guard_slot() {
    firmware->processor.stack_guard_is_set = true;
}

void efi_stub_handover(uint32_t image_addr, uint32_t tree_address, uint32_t tree_size) {
    EXPECT_EQ(firmware->exit.state, pretend_exit::DONE);
    throw handover{image_addr, tree_address, tree_size};
}
