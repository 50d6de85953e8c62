/*
 * Runs load_initrd against simulated firmware and checks where the initrd comes from, where it is
 * placed, and whether it is published and measured. The fixture starts with two files named in the
 * options and a TPM; tests add a loader's offer, falsify its sizes or make calls fail before
 * load(). Afterwards expect_published checks the table and the bytes it points to, or expect_none
 * that no table and no memory is left.
 */
#include "efi_stub/initrd.h"

#include "efi_stub/options.h"
#include "tests/efi_stub/firmware/files.h"
#include "tests/efi_stub/firmware/tpm.h"

namespace {

constexpr uint32_t SOFT_LIMIT = RAM + MIB;
constexpr uint32_t HARD_LIMIT = RAM + 2 * MIB;

struct Initrd : testing::Test {
    const bytes offered = noise(2 * PAGE + 1, 1);
    pretend_firmware fw{u"initrd=a initrd=b"};
    pretend_volume volume{{{"a", "first,"}, {"b", "second"}}};
    pretend_tpm tpm;
    initrd_table* table = nullptr;

    efi_status load() { return load_initrd(&fw.image, SOFT_LIMIT, HARD_LIMIT, &table); }

    void expect_published(uint32_t base, const bytes& disk) {
        ASSERT_EQ(fw.tables.content(guid::INITRD, LOADER_DATA), le32(base) + le32(disk.size()));
        EXPECT_EQ(bytes_at(base, disk.size()), disk);
        EXPECT_EQ(address_of(table), fw.tables.address(guid::INITRD));
    }

    void expect_none() {
        EXPECT_TRUE(fw.tables.entries.empty());
        EXPECT_EQ(table, nullptr);
        EXPECT_TRUE(fw.nothing_is_left());
    }
};

TEST_F(Initrd, TheLoadersOfferComesBeforeFilesAndIsMeasured) {
    pretend_initrd_loader loader(offered);
    loader.announced_size += PAGE;
    EXPECT_EQ(load(), EFI_SUCCESS);
    // The place depends on the announced size: 2 * PAGE + 1 bytes plus the extra PAGE round up to
    // four pages, while the table carries the size that really came.
    expect_published(HARD_LIMIT - 4 * PAGE, offered);
    EXPECT_EQ(fw.calls.of("Open"), lines{});

    ASSERT_EQ(tpm.measurements.size(), 1u);
    EXPECT_EQ(tpm.measurements[0].data, offered);
    // The sizes nest: 4 + 2 + 4 + 4 bytes make the 14, the text and its NUL make the 13, and 4 +
    // 14 + 4 + 4 + 13 make the 39.
    EXPECT_EQ(tpm.measurements[0].event, le32(39) + le32(14) + le16(1) + le32(9) + le32(6) +
                                             le32(0x8f3b22ec) + le32(13) + "Korvu initrd" +
                                             zeros(1));
}

TEST_F(Initrd, FilesServeWithoutAnOfferAndAreNotMeasured) {
    EXPECT_EQ(load(), EFI_SUCCESS);
    expect_published(SOFT_LIMIT - PAGE, "first,second");
    EXPECT_TRUE(tpm.measurements.empty());
    EXPECT_EQ(fw.console.messages(), "Loaded initrd from command line option\n");
}

TEST_F(Initrd, FilesServeWhenNoPlaceIsFoundForTheOffer) {
    pretend_initrd_loader loader(offered);
    // This refuses a single call, the offer's allocation; the files' own allocation still
    // succeeds.
    fw.calls.fail("AllocatePages", EFI_NOT_FOUND);
    EXPECT_EQ(load(), EFI_SUCCESS);
    expect_published(SOFT_LIMIT - PAGE, "first,second");
}

TEST_F(Initrd, NoMeasurementIsClaimedWithoutATpm) {
    pretend_initrd_loader loader(offered);
    fw.calls.always_fail("LocateProtocol", EFI_NOT_FOUND);
    EXPECT_EQ(load(), EFI_SUCCESS);
    EXPECT_EQ(fw.console.messages(),
              "Loaded initrd from KORVU_EFI_INITRD_MEDIA_GUID device path\n");
}

TEST_F(Initrd, AnOfferThatComesToNothingIsPublishedButNotMeasured) {
    pretend_initrd_loader loader(offered);
    loader.reported_size = 0;
    EXPECT_EQ(load(), EFI_SUCCESS);
    expect_published(HARD_LIMIT - 3 * PAGE, "");
    EXPECT_TRUE(tpm.measurements.empty());
}

TEST_F(Initrd, AFailureFreesAllThatWasAnnouncedNotJustWhatCame) {
    pretend_initrd_loader loader(offered);
    // One byte arrives but three pages were allocated; freeing by the reported size would leave
    // two behind for expect_none to find.
    loader.reported_size = 1;
    fw.calls.fail("InstallConfigurationTable");
    EXPECT_EQ(load(), DEVICE_ERROR);
    expect_none();
}

TEST_F(Initrd, ALoaderThatReportsMoreThanItAnnouncedHasFailed) {
    pretend_initrd_loader loader(offered);
    // The extra byte would still fit in the three allocated pages, so the check has to use the
    // announced size.
    loader.reported_size++;
    EXPECT_EQ(load(), EFI_LOAD_ERROR);
    expect_none();
    EXPECT_TRUE(tpm.measurements.empty());
}

TEST_F(Initrd, AProbeThatSucceedsIsAnError) {
    // An empty offer makes the size query succeed instead of answering that the buffer is too
    // small; the files are not tried after that.
    pretend_initrd_loader loader("");
    EXPECT_EQ(load(), EFI_LOAD_ERROR);
    expect_none();
}

TEST_F(Initrd, NoinitrdAsksTheFirmwareNothing) {
    stub_option_flags.no_initrd = true;
    EXPECT_EQ(load(), EFI_SUCCESS);
    EXPECT_EQ(fw.calls.log, lines{});
}

TEST_F(Initrd, HavingNowhereToLookIsNoFailure) {
    EXPECT_EQ(load_initrd(nullptr, SOFT_LIMIT, HARD_LIMIT, &table), EFI_SUCCESS);
    fw.boot_device.protocols.clear();
    EXPECT_EQ(load(), EFI_SUCCESS);
    EXPECT_EQ(fw.console.messages(), "ERROR: Failed to handle fs_proto\n");
    expect_none();
}

}  // namespace
