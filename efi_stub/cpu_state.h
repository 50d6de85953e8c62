#pragma once

#include "efi_stub/uefi/types.h"

inline constexpr efi_guid KORVU_EFI_CPU_STATE_TABLE_GUID =
    make_guid(0xef79e4aa, 0x3c3d, 0x4989, 0xb902, 0x07a943e550d2);

// How the firmware ran the stub, for a kernel that wants to tell a broken firmware from a sound
// one. In HYP mode the control register is HSCTLR.
struct cpu_state_record {
    static constexpr const efi_guid& GUID = KORVU_EFI_CPU_STATE_TABLE_GUID;

    uint32_t cpsr_before_exit;
    uint32_t sctlr_before_exit;
    uint32_t cpsr_after_exit;
    uint32_t sctlr_after_exit;
};
static_assert(sizeof(cpu_state_record) == 16);

// Installs the record with its first half filled in. Refuses a processor that lacks the
// long-descriptor page tables (LPAE), which the kernel needs.
efi_status publish_cpu_state();

// Fills in the second half, without calling the firmware.
void record_cpu_state_after_exit();
