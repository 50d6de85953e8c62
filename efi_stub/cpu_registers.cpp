#include "efi_stub/cpu_registers.h"

#include "lib/arm.h"

namespace {

template <int opc1, int crn, int crm, int opc2>
uint32_t read_cp15() {
    uint32_t value;
    asm volatile("mrc p15, %c1, %0, c%c2, c%c3, %c4"
                 : "=r"(value)
                 : "i"(opc1), "i"(crn), "i"(crm), "i"(opc2));
    return value;
}

}  // namespace

uint32_t read_cpsr() {
    uint32_t value;
    asm volatile("mrs %0, cpsr" : "=r"(value));
    return value;
}

uint32_t read_sctlr() {
    return read_cp15<SCTLR>();
}

uint32_t read_hsctlr() {
    return read_cp15<HSCTLR>();
}

uint32_t read_id_mmfr0() {
    return read_cp15<ID_MMFR0>();
}
