/*
 * Plays the TCG2 protocol of a TPM and builds records for its event logs. A test stores a log with
 * set_log, and GetEventLog then gives its start and the address of its last record.
 * HashLogExtendEvent computes no digest, but keeps copies of the data and the event in
 * measurements.
 */
#include "tests/efi_stub/firmware/tpm.h"

namespace {

constexpr uint16_t SHA1 = 0x04;
constexpr uint16_t SHA256 = 0x0b;

efi_status get_event_log(efi_tcg2_protocol* self, efi_tcg2_event_log_format format,
                         uint64_t* location, uint64_t* last_entry, uint8_t* truncated) {
    if (const efi_status error = begin_call("GetEventLog", format))
        return error;
    const auto& logs = static_cast<pretend_tpm*>(self)->logs;
    // Until set_log has been called, every format is refused.
    if (!logs.contains(format))
        return EFI_INVALID_PARAMETER;
    *location = logs.at(format).location;
    *last_entry = logs.at(format).last_entry;
    *truncated = 0;
    return EFI_SUCCESS;
}

efi_status hash_log_extend_event(efi_tcg2_protocol* self, uint64_t flags, uint64_t data,
                                 uint64_t length, efi_tcg2_tagged_event* event) {
    if (const efi_status error = begin_call("HashLogExtendEvent"))
        return error;
    EXPECT_EQ(flags, 0u);
    // An event begins with its own size in four bytes, so these are read before the whole.
    const uint32_t event_size = le32_at(bytes_at(address_of(event), 4), 0);
    static_cast<pretend_tpm*>(self)->measurements.push_back(
        {bytes_at(data, length), bytes_at(address_of(event), event_size)});
    return EFI_SUCCESS;
}

// The length does not count itself: an event of 3 bytes becomes 7.
bytes sized(const bytes& event) {
    return le32(event.size()) + event;
}

}  // namespace

pretend_tpm::pretend_tpm() : efi_tcg2_protocol{nullptr, get_event_log, hash_log_extend_event} {
    firmware->handles.add(guid::TCG2, this);
}

void pretend_tpm::set_log(uint32_t format, const bytes& earlier_records, const bytes& last_record) {
    const uint32_t location = firmware->memory.place(earlier_records + last_record);
    // If there are no earlier records, both addresses are the same.
    logs[format] = {location, location + earlier_records.size()};
}

// A PCR, a type, one digest without an algorithm, and the sized event: 32 bytes before the event's
// own.
bytes sha1_record(const bytes& event) {
    return le32(7) + le32(0x80000001) + noise(20, 1) + sized(event);
}

// The header has the layout of a SHA-1 record, with a digest of zeros. Its event lists two
// algorithms, each with its digest size, and takes 16 + 8 + 12 + 1 = 37 bytes.
bytes agile_header() {
    const bytes algorithms = le32(2) + le16(SHA1) + le16(20) + le16(SHA256) + le16(32);
    return le32(0) + le32(3) + zeros(20) +
           sized("Spec ID Event03" + zeros(1) + le32(0) + le32(0x01000200) + algorithms + zeros(1));
}

// The digests need not come in the header's order.
bytes agile_record(const bytes& event, uint32_t type) {
    // No digest has its length beside it, so a reader needs the sizes in the header to reach the
    // event. Here its size field is at 12 + 34 + 22 = 68.
    return le32(7) + le32(type) + le32(2) + le16(SHA256) + noise(32, 2) + le16(SHA1) +
           noise(20, 3) + sized(event);
}

// The count is written as given, and need not match the records.
bytes final_events(uint64_t count, const bytes& records) {
    return le64(1) + le64(count) + records;
}
