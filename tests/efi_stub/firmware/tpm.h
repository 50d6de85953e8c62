// The TCG2 protocol, and records for its logs.
#pragma once

#include "efi_stub/uefi/tcg2.h"
#include "tests/efi_stub/firmware/firmware.h"

struct pretend_tpm : efi_tcg2_protocol {
    pretend_tpm();

    // `format` is 1 for TCG 1.2 and 2 for crypto-agile.
    void set_log(uint32_t format, const bytes& earlier_records, const bytes& last_record);

    struct event_log {
        uint64_t location;
        uint64_t last_entry;
    };
    std::map<uint32_t, event_log> logs;  // by format

    struct measurement {
        bytes data;
        bytes event;
    };
    std::vector<measurement> measurements;
};

bytes sha1_record(const bytes& event);

// These two are of a log with SHA-1 and SHA-256 digests.
bytes agile_header();
bytes agile_record(const bytes& event, uint32_t type = 0x80000001);

bytes final_events(uint64_t count, const bytes& records);
