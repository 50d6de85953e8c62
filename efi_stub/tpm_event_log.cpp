// The firmware says where its log starts and where the last record starts, but not where that ends.
// Sizes are worked out in 64 bits, since a damaged record may claim anything.

#include "efi_stub/tpm_event_log.h"

#include <string.h>

#include "efi_stub/address.h"
#include "efi_stub/console.h"
#include "efi_stub/firmware.h"
#include "efi_stub/uefi/tcg2.h"
#include "lib/bytes.h"

namespace {

constexpr char SPEC_ID_SIGNATURE[] = "Spec ID Event03";

struct event_log {
    efi_tcg2_event_log_format format;
    uint64_t location;
    uint64_t last_entry;  // 0 for an empty log
};

bool get_event_log(efi_tcg2_protocol* tcg2, efi_tcg2_event_log_format format, event_log& log) {
    log = {format, 0, 0};
    uint8_t truncated;
    const efi_status status =
        tcg2->GetEventLog(tcg2, format, &log.location, &log.last_entry, &truncated);
    return status == EFI_SUCCESS && log.location != 0;
}

bool is_crypto_agile_header(const tcg_spec_id_record& header) {
    for (const uint8_t byte : header.head.Digest) {
        if (byte != 0)
            return false;
    }
    return header.head.PCRIndex == 0 && header.head.EventType == EV_NO_ACTION &&
           memcmp(header.signature, SPEC_ID_SIGNATURE, sizeof(SPEC_ID_SIGNATURE)) == 0 &&
           header.numberOfAlgorithms != 0;
}

const tcg_algorithm_size* find_algorithm(const tcg_spec_id_record& header, uint32_t id) {
    for (uint32_t i = 0; i < header.numberOfAlgorithms; i++) {
        if (header.digestSizes[i].algorithmId == id)
            return &header.digestSizes[i];
    }
    return nullptr;
}

// The size of a crypto-agile record; 0 if it is empty or does not agree with the log's header.
uint64_t event2_size(const event_log& log, const uint8_t* record) {
    const auto& header = *pointer_to<const tcg_spec_id_record>(log.location);
    const auto& event = *reinterpret_cast<const tcg_pcr_event2*>(record);
    if (!is_crypto_agile_header(header) || event.count != header.numberOfAlgorithms)
        return 0;

    const uint8_t* next = event.digests;
    for (uint32_t i = 0; i < event.count; i++) {
        const tcg_algorithm_size* algorithm = find_algorithm(header, load_le16(next));
        if (algorithm == nullptr)
            return 0;
        next += sizeof(uint16_t) + algorithm->digestSize;
    }
    const uint64_t event_size = load_le32(next);
    if (event.EventType == 0 && event_size == 0)
        return 0;
    return (next - record) + sizeof(uint32_t) + event_size;
}

// Fails if the log cannot be as it claims.
bool find_log_size(const event_log& log, uint32_t& size) {
    size = 0;
    if (log.last_entry == 0)
        return true;
    const uint32_t first = log.location;
    const uint32_t last = log.last_entry;
    if (last < first)
        return false;

    uint64_t total = last - first;
    if (log.format == EFI_TCG2_EVENT_LOG_FORMAT_TCG_2)
        total += event2_size(log, pointer_to(last));
    else
        total += sizeof(tcg_pcr_event) + uint64_t{pointer_to<tcg_pcr_event>(last)->EventSize};
    size = total;
    return total <= UINT32_MAX - sizeof(tpm_event_log_table);
}

uint32_t final_events_size(const event_log& log) {
    if (log.format != EFI_TCG2_EVENT_LOG_FORMAT_TCG_2)
        return 0;
    const auto* table = find_table<efi_tcg2_final_events_table>();
    if (table == nullptr)
        return 0;

    uint32_t offset = 0;
    for (auto count = static_cast<int32_t>(table->NumberOfEvents); count > 0; count--) {
        const uint8_t* record = table->Event + offset;
        const uint64_t size = event2_size(log, record);
        if (size == 0 || size > UINT32_MAX - address_of(record))
            break;
        offset += size;
    }
    return offset;
}

}  // namespace

void install_tpm_event_log_table() {
    efi_tcg2_protocol* tcg2;
    if (locate_protocol(tcg2) != EFI_SUCCESS)
        return;
    event_log log;
    if (!get_event_log(tcg2, EFI_TCG2_EVENT_LOG_FORMAT_TCG_2, log) &&
        !get_event_log(tcg2, EFI_TCG2_EVENT_LOG_FORMAT_TCG_1_2, log))
        return;
    uint32_t size;
    if (!find_log_size(log, size))
        return;

    tpm_event_log_table* table;
    if (allocate_pool(EfiACPIReclaimMemory, sizeof(*table) + size, table) != EFI_SUCCESS) {
        log_error("ERROR: Unable to allocate memory for event log\n");
        return;
    }
    memset(table, 0, sizeof(*table) + size);
    table->size = size;
    table->final_events_preboot_size = final_events_size(log);
    table->version = log.format;
    memcpy(table->log, pointer_to(log.location), size);
    if (install_table(table) != EFI_SUCCESS)
        free_pool(table);
}
