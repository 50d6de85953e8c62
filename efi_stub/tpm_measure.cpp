#include "efi_stub/tpm_measure.h"

#include <string.h>

#include "efi_stub/console.h"
#include "efi_stub/firmware.h"
#include "efi_stub/uefi/tcg2.h"

namespace {

struct tagged_event_description {
    uint32_t pcr_index;
    uint32_t tagged_event_id;
    uint32_t description_len;  // with the NUL
    char description[52];
};

// Whoever verifies the log looks for these.
constexpr tagged_event_description tagged_event_descriptions[] = {
    {9, 0x8f3b22ec, sizeof("Korvu initrd"), "Korvu initrd"},
    {9, 0x8f3b22ed, sizeof("LOADED_IMAGE::LoadOptions"), "LOADED_IMAGE::LoadOptions"},
};

efi_status measure(efi_tcg2_protocol* tcg2, uint32_t address, uint32_t length,
                   const tagged_event_description& row) {
    efi_tcg2_tagged_event* record;
    const uint32_t size = sizeof(*record) + row.description_len;
    efi_status status = allocate_pool(EfiLoaderData, size, record);
    if (status != EFI_SUCCESS)
        return status;

    record->Size = size;
    record->Header.HeaderSize = sizeof(record->Header);
    record->Header.HeaderVersion = EFI_TCG2_EVENT_HEADER_VERSION;
    record->Header.PCRIndex = row.pcr_index;
    record->Header.EventType = EV_EVENT_TAG;
    record->taggedEventID = row.tagged_event_id;
    record->taggedEventDataSize = row.description_len;
    memcpy(record->taggedEventData, row.description, row.description_len);

    status = tcg2->HashLogExtendEvent(tcg2, 0, address, length, record);
    free_pool(record);
    return status;
}

}  // namespace

efi_status measure_tagged_event(uint32_t address, uint32_t length, tagged_event event) {
    efi_tcg2_protocol* tcg2 = nullptr;
    (void)locate_protocol(tcg2);
    if (tcg2 == nullptr)
        return EFI_UNSUPPORTED;

    const efi_status status = measure(tcg2, address, length, tagged_event_descriptions[event]);
    if (status != EFI_SUCCESS)
        log_warning("WARNING: Failed to measure data for event %d: 0x%lx\n", event, status);
    return status;
}
