/*
 * Gives the pretended TPM logs in the older format 1 or the crypto-agile format 2, installs the
 * event log table and compares it byte by byte with one built here. A log is described by where it
 * starts and where its last record starts, so the tests centre on how the end is found: by sizing
 * that last record. The final events are sized by walking them from the first.
 */
#include "efi_stub/tpm_event_log.h"

#include "tests/efi_stub/firmware/tpm.h"

namespace {

// An empty result means that no table was installed. Even then the console has to stay silent and
// nothing may be left behind.
bytes installed_table(const pretend_firmware& fw) {
    install_tpm_event_log_table();
    EXPECT_TRUE(fw.nothing_is_left());
    EXPECT_EQ(fw.console.text(), "");
    return fw.tables.content(guid::EVENT_LOG, ACPI_RECLAIM);
}

bytes table_of(char version, const bytes& log, uint32_t final_events_size = 0) {
    // The three zeros complete the 12 bytes that the table adds to its log.
    return le32(log.size()) + le32(final_events_size) + version + log + zeros(3);
}

bytes patched(bytes record, size_t offset, const bytes& patch) {
    // The record is a copy and the patch replaces as many bytes as it has, so the size and the
    // later offsets stay.
    return record.replace(offset, patch.size(), patch);
}

// Where a record has its EventSize.
constexpr size_t SHA1_EVENT_SIZE = 28;
// Holds for the digests that agile_record writes, which lie in front of the field.
constexpr size_t AGILE_EVENT_SIZE = 68;

TEST(TpmEventLog, ACryptoAgileLogIsCopiedWithItsLastRecordIfThatIsSound) {
    const bytes header = agile_header(), record = agile_record("odd");
    const struct {
        const char* what;
        bytes header;
        bytes last;
        bool sound;
    } cases[] = {
        {"sound", header, record, true},
        {"no event", header, agile_record(""), true},
        {"no type", header, agile_record("odd", 0), true},
        {"neither", header, agile_record("", 0), false},
        {"another number of digests", header, patched(record, 8, le32(1)), false},
        {"an unlisted algorithm", header, patched(record, 46, le16(0x0104)), false},
        {"header: a PCR", patched(header, 0, le32(1)), record, false},
        {"header: another type", patched(header, 4, le32(4)), record, false},
        {"header: a digest", patched(header, 27, "x"), record, false},
        {"header: another signature", patched(header, 46, "2"), record, false},
        {"header: a longer signature", patched(header, 47, "0"), record, false},
        {"no algorithms", patched(header, 56, le32(0)), patched(record, 8, zeros(8)), false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        pretend_firmware fw;
        pretend_tpm tpm;
        // A log in the older format is there as well, and must not be taken even when the newer
        // one has a bad end.
        tpm.set_log(1, {}, sha1_record("not wanted"));
        tpm.set_log(2, row.header + record, row.last);
        EXPECT_EQ(installed_table(fw),
                  table_of(2, row.header + record + (row.sound ? row.last : "")));
    }
}

TEST(TpmEventLog, TheOlderFormatServesWhenThereIsNoOtherAndHasNoFinalEvents) {
    pretend_firmware fw;
    pretend_tpm tpm;
    tpm.logs[2] = {0, 0};
    tpm.set_log(1, agile_header(), sha1_record("last"));
    fw.tables.add(guid::FINAL_EVENTS, fw.memory.place(final_events(1, agile_record("a"))));
    EXPECT_EQ(installed_table(fw), table_of(1, agile_header() + sha1_record("last")));
}

// Only the low 32 bits of the count matter, read as signed: 0x100000001 is 1, and 0x80000000 is
// negative and gives none. The count also limits the walk, so a third sound record behind a count
// of 2 is left out.
TEST(TpmEventLog, FinalEventsAreSummedUpToTheFirstThatIsUnsound) {
    const bytes a = agile_record("a"), b = agile_record("bbb");
    const struct {
        uint64_t count;
        bytes records;
        size_t size;
    } cases[] = {
        {0, a, 0},
        {2, a + b + a, a.size() + b.size()},
        {3, a + patched(b, 8, le32(3)) + a, a.size()},
        {3, a + patched(b, AGILE_EVENT_SIZE, le32(0xffffff00)) + a, a.size()},
        {0x7fffffff, a + zeros(12), a.size()},  // must not take that many turns
        {0x80000000, a, 0},
        {0x100000001, a + b, a.size()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        pretend_firmware fw;
        pretend_tpm tpm;
        tpm.logs[2] = {fw.memory.place(agile_header()), 0};  // no last entry: an empty log
        fw.tables.add(guid::FINAL_EVENTS, fw.memory.place(final_events(row.count, row.records)));
        EXPECT_EQ(installed_table(fw), table_of(2, "", row.size));
    }
}

TEST(TpmEventLog, ALogThatEndsBeforeItStartsGivesNoTable) {
    pretend_firmware fw;
    pretend_tpm tpm;
    tpm.set_log(1, sha1_record("first") + sha1_record("second"), sha1_record("last"));
    // Now the last record lies in front of the start.
    std::swap(tpm.logs[1].location, tpm.logs[1].last_entry);
    EXPECT_EQ(installed_table(fw), "");
}

TEST(TpmEventLog, ALogWhoseSizeOverflowsGivesNoTable) {
    const bytes header = agile_header();
    // In the last row the log itself has 0xfffffff4 bytes, which fits in 32 bits; the 12 of the
    // table bring it to 2^32.
    const struct {
        uint32_t format;
        bytes last;
    } cases[] = {
        {1, patched(sha1_record(""), SHA1_EVENT_SIZE, le32(0xffffffff))},
        {2, patched(agile_record(""), AGILE_EVENT_SIZE, le32(0xffffffff))},
        // Only once the table's own 12 bytes are added.
        {1, patched(sha1_record(""), SHA1_EVENT_SIZE, le32(-12 - 32 - header.size()))},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        pretend_firmware fw;
        pretend_tpm tpm;
        tpm.set_log(row.format, header, row.last);
        EXPECT_EQ(installed_table(fw), "");
    }
}

}  // namespace
