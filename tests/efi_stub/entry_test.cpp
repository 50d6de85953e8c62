// The boot as a whole: the way in, and the sequence of stages.

#include "efi_stub/boot_sequence.h"
#include "tests/efi_stub/machines.h"

namespace {

TEST(Entry, AWrongSystemTableIsNotUsed) {
    pretend_firmware fw;
    fw.system.Hdr.Signature ^= uint64_t{1} << 63;
    EXPECT_EQ(fw.boot(), 0x80000002);
    EXPECT_EQ(fw.calls.log, lines{});
}

TEST(Entry, AFullBootTellsOfItsStagesInOrder) {
    full_machine fw;
    ASSERT_EQ(fw.boot(), EFI_SUCCESS);
    EXPECT_EQ(fw.console.text(),
              "EFI stub: Booting Korvu Kernel...\n"
              "EFI stub: DEBUG: image addr == 0x40008000, reserve_addr == 0x40003000\n"
              "EFI stub: Entering in SVC mode with MMU enabled\n"
              "Available graphics modes are 0-1\n"
              "  * = current mode\n"
              "  - = unusable mode\n"
              "Mode   0 * : Resolution 640x480-bgr\n"
              "Mode   1   : Resolution 800x600-bgr\n"
              "\n"
              "Press any key to continue (or wait 10 seconds)\n"
              "EFI stub: Loaded initrd from KORVU_EFI_INITRD_MEDIA_GUID device path\n"
              "EFI stub: Measured initrd data into PCR 9\n"
              "EFI stub: Using DTB from command line\n"
              "EFI stub: Exiting boot services...\n");
}

TEST(Entry, AFullBootInstallsEveryTableInOrder) {
    full_machine fw;
    fw.calls.before("SetVirtualAddressMap", 1, [&] {
        fw.processor.sctlr = 0x1234;
        return EFI_SUCCESS;
    });
    ASSERT_EQ(fw.boot(), EFI_SUCCESS);
    EXPECT_EQ(fw.kernel.image_addr, RAM + 0x8000);

    // The event log must come before the RAM disk, whose event the kernel takes from elsewhere.
    lines installs;
    for (const char* table : {guid::CPU_STATE, guid::SCREEN, guid::EVENT_LOG, guid::INITRD,
                              guid::RANDOM_SEED, guid::MEMRESERVE, guid::MEMORY_MAP})
        installs.push_back(std::string("InstallConfigurationTable ") + table);
    EXPECT_EQ(fw.calls.of("InstallConfigurationTable"), installs);
    EXPECT_EQ(fw.tables.content(guid::MEMRESERVE, LOADER_DATA), zeros(16));
    EXPECT_EQ(fw.tables.content(guid::CPU_STATE, LOADER_DATA).substr(8),
              le32(SVC_MODE) + le32(0x1234));
}

TEST(Entry, OfTwoTablesWithOneGuidTheFirstCounts) {
    pretend_firmware fw;
    fw.tables.add("b1b621d5-f19c-41a5-830b-d9152c69aae1", fw.memory.place(make_tree("near miss")));
    fw.tables.add(guid::DEVICE_TREE, fw.memory.place(make_tree("first")));
    fw.tables.add(guid::DEVICE_TREE, fw.memory.place(make_tree("second")));
    ASSERT_EQ(fw.boot(), EFI_SUCCESS);
    EXPECT_EQ(kernel_property("/", "model"), c_string("first"));
}

TEST(Entry, TheRamDiskMustEndWithin512MibOfTheKernelOrElseBelow4Gib) {
    const std::pair<uint32_t, std::string> cases[] = {
        {0x40608000, "603fffff"},
        {0xdfe08000, "ffbfffff"},
        {0xe0008000, "ffffffff"},
        {0xf0008000, "ffffffff"},
    };
    for (const auto& row : cases) {
        pretend_firmware fw;
        pretend_initrd_loader loader("disk");
        const auto stages = [&] {
            return stub_boot_sequence(fw.image_handle, fw.image, row.first, "");
        };
        ASSERT_EQ(fw.run(stages), EFI_SUCCESS);
        EXPECT_EQ(fw.calls.of("AllocatePages").at(0), "AllocatePages 1 up to " + row.second);
    }
}

}  // namespace
