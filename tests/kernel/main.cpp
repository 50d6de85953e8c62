// A kernel that says how it was entered and what it was given, and then ends the emulator.

#include "efi_stub/address.h"
#include "lib/arm.h"
#include "tests/kernel/report.h"
#include "tests/kernel/uefi_report.h"

// As entry.S pushes it.
struct entry_state {
    uint32_t r0, r1, r2;
    uint32_t address;
    uint32_t cpsr;
    uint32_t sctlr;    // HSCTLR in HYP mode
    uint32_t counter;  // 0 without a generic timer
};

namespace {

constexpr uint32_t NO_MACHINE_TYPE = 0xffffffff;

void report_processor(const entry_state& state) {
    const uint32_t mode = state.cpsr & PSR_MODE_MASK;
    report_word("cpsr", state.cpsr);
    print(mode == PSR_MODE_SVC ? "  supervisor" : mode == PSR_MODE_HYP ? "  HYP" : "  another");
    print((state.cpsr & PSR_I) != 0 ? " mode, IRQ masked" : " mode, IRQ open");
    print((state.cpsr & PSR_F) != 0 ? ", FIQ masked" : ", FIQ open");

    report_word("sctlr", state.sctlr);
    print((state.sctlr & SCTLR_M) != 0 ? "  MMU on" : "  MMU off");
    print((state.sctlr & SCTLR_C) != 0 ? ", data cache on" : ", data cache off");
    print((state.sctlr & SCTLR_I) != 0 ? ", instruction cache on" : ", instruction cache off");
}

}  // namespace

extern "C" [[noreturn]] void report_and_exit(const entry_state& state) {
    report_word("entered at", state.address);
    report_word("r0", state.r0);
    report_word("r1", state.r1);
    report_word("r2", state.r2);
    report_processor(state);
    print_name("timer ticks");
    print_decimal(state.counter);
    if (state.r1 == NO_MACHINE_TYPE)
        report_uefi(pointer_to(state.r2));
    exit_emulator();
}
