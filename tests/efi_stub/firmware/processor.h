// What the stub needs of an ARM processor and of the rest of the image.
#pragma once

#include <cstdint>

constexpr uint32_t SVC_MODE = 0x600001d3;
constexpr uint32_t HYP_MODE = 0x600001da;

struct pretend_processor {
    uint32_t cpsr = SVC_MODE;
    uint32_t sctlr = 0x00c5187d;
    uint32_t hsctlr = 0x30c5187d;
    uint32_t id_mmfr0 = 0x10201105;  // a Cortex-A15
    bool stack_guard_is_set = false;
};

// Thrown by efi_stub_handover, which must not return.
struct handover {
    uint32_t image_addr;
    uint32_t tree_address;
    uint32_t tree_size;
};
