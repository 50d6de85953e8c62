#include "efi_stub/cpu_state.h"

#include "efi_stub/console.h"
#include "efi_stub/cpu_registers.h"
#include "efi_stub/firmware.h"
#include "lib/arm.h"

namespace {

constexpr uint32_t VMSA_WITH_LPAE = 5;
constexpr uint32_t VMSA_HIGHEST = 7;  // the field is signed

cpu_state_record* cpu_state_record_ptr;

bool is_hyp_mode(uint32_t cpsr) {
    return (cpsr & PSR_MODE_MASK) == PSR_MODE_HYP;
}

uint32_t read_control_register(uint32_t cpsr) {
    return is_hyp_mode(cpsr) ? read_hsctlr() : read_sctlr();
}

bool has_lpae() {
    const uint32_t vmsa = read_id_mmfr0() & ID_MMFR0_VMSA;
    return vmsa >= VMSA_WITH_LPAE && vmsa <= VMSA_HIGHEST;
}

}  // namespace

efi_status publish_cpu_state() {
    const uint32_t cpsr = read_cpsr();
    const uint32_t sctlr = read_control_register(cpsr);
    log_info("Entering in %s mode with MMU %sabled\n", is_hyp_mode(cpsr) ? "HYP" : "SVC",
             (sctlr & SCTLR_M) != 0 ? "en" : "dis");

    efi_status status =
        allocate_pool(EfiLoaderData, sizeof(cpu_state_record), cpu_state_record_ptr);
    if (status != EFI_SUCCESS) {
        log_error("ERROR: allocate_pool() failed\n");
        return status;
    }
    cpu_state_record* record = cpu_state_record_ptr;
    record->cpsr_before_exit = cpsr;
    record->sctlr_before_exit = sctlr;

    status = install_table(record);
    if (status != EFI_SUCCESS) {
        log_error("ERROR: install_configuration_table() failed\n");
        free_pool(record);
        return status;
    }
    if (!has_lpae()) {
        log_error("ERROR: This LPAE kernel is not supported by your CPU\n");
        remove_and_free_table(record);
        return EFI_UNSUPPORTED;
    }
    return EFI_SUCCESS;
}

void record_cpu_state_after_exit() {
    const uint32_t cpsr = read_cpsr();
    cpu_state_record_ptr->cpsr_after_exit = cpsr;
    cpu_state_record_ptr->sctlr_after_exit = read_control_register(cpsr);
}
