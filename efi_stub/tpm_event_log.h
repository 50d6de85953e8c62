#pragma once

#include "efi_stub/uefi/types.h"

inline constexpr efi_guid KORVU_EFI_TPM_EVENT_LOG_GUID =
    make_guid(0xb7799cb0, 0xeca2, 0x4943, 0x9667, 0x1fae07b747fa);

struct tpm_event_log_table {
    static constexpr const efi_guid& GUID = KORVU_EFI_TPM_EVENT_LOG_GUID;

    uint32_t size;  // of the log
    // So many bytes of the firmware's final-events table repeat events of this log.
    uint32_t final_events_preboot_size;
    uint8_t version;  // an efi_tcg2_event_log_format
    uint8_t log[];
};
static_assert(offsetof(tpm_event_log_table, log) == 9 && sizeof(tpm_event_log_table) == 12);

// Copies the firmware's event log, if it has one, into memory that outlives the boot services.
void install_tpm_event_log_table();
