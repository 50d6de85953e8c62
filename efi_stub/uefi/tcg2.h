// The TCG EFI protocol, and the event log formats of the TCG PC Client firmware profile.
// Log records follow one another without alignment, so they are all packed.
#pragma once

#include "efi_stub/uefi/types.h"

constexpr uint32_t EV_NO_ACTION = 3;
constexpr uint32_t EV_EVENT_TAG = 6;

// The head of a TCG 1.2 record. A crypto-agile log opens with one of these too.
struct [[gnu::packed]] tcg_pcr_event {
    uint32_t PCRIndex;
    uint32_t EventType;
    uint8_t Digest[20];
    uint32_t EventSize;
};
static_assert(sizeof(tcg_pcr_event) == 32);

struct [[gnu::packed]] tcg_algorithm_size {
    uint16_t algorithmId;
    uint16_t digestSize;
};

// That first record, with its event: a TCG_EfiSpecIdEvent.
struct [[gnu::packed]] tcg_spec_id_record {
    tcg_pcr_event head;
    char signature[16];
    uint32_t platformClass;
    uint8_t versions[4];
    uint32_t numberOfAlgorithms;
    tcg_algorithm_size digestSizes[];
};
static_assert(offsetof(tcg_spec_id_record, digestSizes) == 60);

// The head of a crypto-agile record. There follow its digests, each behind a 16-bit algorithm ID,
// and its event, behind a 32-bit size.
struct [[gnu::packed]] tcg_pcr_event2 {
    uint32_t PCRIndex;
    uint32_t EventType;
    uint32_t count;
    uint8_t digests[];
};
static_assert(sizeof(tcg_pcr_event2) == 12);

inline constexpr efi_guid EFI_TCG2_FINAL_EVENTS_TABLE_GUID =
    make_guid(0x1e2ed096, 0x30e2, 0x4254, 0xbd89, 0x863bbef82325);

// Here the firmware repeats every event from the first GetEventLog on.
struct efi_tcg2_final_events_table {
    static constexpr const efi_guid& GUID = EFI_TCG2_FINAL_EVENTS_TABLE_GUID;

    uint64_t Version;
    uint64_t NumberOfEvents;
    uint8_t Event[];
};
static_assert(offsetof(efi_tcg2_final_events_table, Event) == 16);

constexpr uint16_t EFI_TCG2_EVENT_HEADER_VERSION = 1;

struct [[gnu::packed]] efi_tcg2_event_header {
    uint32_t HeaderSize;
    uint16_t HeaderVersion;
    uint32_t PCRIndex;
    uint32_t EventType;
};
static_assert(sizeof(efi_tcg2_event_header) == 14);

// An EFI_TCG2_EVENT whose event is a TCG_PCClientTaggedEvent. Ours lie in pool memory, and knowing
// that they are aligned lets the compiler store more than a byte at a time.
struct [[gnu::packed, gnu::aligned(2)]] efi_tcg2_tagged_event {
    uint32_t Size;
    efi_tcg2_event_header Header;
    uint32_t taggedEventID;
    uint32_t taggedEventDataSize;
    char taggedEventData[];
};
static_assert(sizeof(efi_tcg2_tagged_event) == 26);

enum efi_tcg2_event_log_format : uint32_t {
    EFI_TCG2_EVENT_LOG_FORMAT_TCG_1_2 = 1,
    EFI_TCG2_EVENT_LOG_FORMAT_TCG_2 = 2,  // crypto-agile
};

inline constexpr efi_guid EFI_TCG2_PROTOCOL_GUID =
    make_guid(0x607f766c, 0x7455, 0x42be, 0x930b, 0xe4d76db2720f);

struct efi_tcg2_protocol {
    static constexpr const efi_guid& GUID = EFI_TCG2_PROTOCOL_GUID;

    void* GetCapability;
    efi_status (*GetEventLog)(efi_tcg2_protocol*, efi_tcg2_event_log_format, uint64_t* location,
                              uint64_t* last_entry, uint8_t* truncated);
    efi_status (*HashLogExtendEvent)(efi_tcg2_protocol*, uint64_t flags, uint64_t data,
                                     uint64_t length, efi_tcg2_tagged_event*);
};
ASSERT_OFFSET(efi_tcg2_protocol, HashLogExtendEvent, 8);
