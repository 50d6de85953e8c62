// The exit from the boot services, and the virtual addresses of the runtime regions.

#include "tests/efi_stub/trees.h"

namespace {

using addresses = std::vector<uint64_t>;

constexpr char EXIT_FAILED[] = "ERROR: Exit boot services failed.\n"
                               "ERROR: Failed to update FDT and exit boot services\n";

bytes final_runtime_descriptors(const pretend_firmware& fw) {
    const bytes record = fw.tables.content(guid::MEMORY_MAP, ACPI_RECLAIM);
    bytes descriptors;
    for (size_t at = 24; at < 24 + le32_at(record, 0); at += DESCRIPTOR_SIZE) {
        if ((le64_at(record, at + 32) & RUNTIME) != 0)
            descriptors += record.substr(at, DESCRIPTOR_SIZE);
        else
            EXPECT_EQ(le64_at(record, at + 16), 0u) << "a virtual address for ordinary memory";
    }
    return descriptors;
}

addresses virtual_starts(const bytes& descriptors) {
    addresses starts;
    for (size_t at = 0; at < descriptors.size(); at += DESCRIPTOR_SIZE)
        starts.push_back(le64_at(descriptors, at + 16));
    return starts;
}

void expect_virtual_map(pretend_firmware& fw, const addresses& expected) {
    ASSERT_EQ(fw.boot(), EFI_SUCCESS);
    expect_valid_handover();
    EXPECT_EQ(virtual_starts(final_runtime_descriptors(fw)), expected);
    EXPECT_EQ(fw.calls.log.back(), "SetVirtualAddressMap");
    EXPECT_EQ(fw.exit.virtual_map, final_runtime_descriptors(fw));
}

TEST(FinalStage, RuntimeRegionsArePackedButKeepTheirAlignment) {
    pretend_firmware fw;
    fw.memory.regions = {
        runtime_region(0x80000000, 512), runtime_region(0x8ff12000, 3),
        runtime_region(0x1c090000, 1),   {RAM, RAM_SIZE},
        runtime_region(0x80400000, 256), runtime_region(0x80600000, 1024),
        runtime_region(0x123456000, 1),  runtime_region(0x90010000, 512),
        runtime_region(0x90400000, 512),
    };
    expect_virtual_map(fw, {0x20000000, 0x20202000, 0x20210000, 0x20220000, 0x20400000, 0x20806000,
                            0x20810000, 0x20c00000});
}

TEST(FinalStage, AnEmptyVirtualMapIsSetToo) {
    pretend_firmware fw;
    fw.memory.regions = {{RAM, RAM_SIZE}};
    expect_virtual_map(fw, {});
}

TEST(FinalStage, ARefusedVirtualMapIsMarkedForTheKernel) {
    pretend_firmware fw;
    fw.calls.fail("SetVirtualAddressMap");
    ASSERT_EQ(fw.boot(), EFI_SUCCESS);
    EXPECT_EQ(virtual_starts(final_runtime_descriptors(fw)), addresses{UINT64_MAX});
}

TEST(FinalStage, EitherTheUserOrTheFirmwareCanForgoTheVirtualMap) {
    const struct {
        const char16_t* options;
        uint32_t supported_services;
        bool mapped;
    } cases[] = {
        {u"", 0x0080, true},
        {u"", 0xff7f, false},
        {u"efi=novamap", 0x3fff, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        pretend_firmware fw(row.options);
        fw.tables.add(guid::RUNTIME_PROPERTIES,
                      fw.memory.place(le16(1) + le16(8) + le32(row.supported_services)));
        ASSERT_EQ(fw.boot(), EFI_SUCCESS);
        EXPECT_EQ(fw.calls.of("SetVirtualAddressMap").empty(), !row.mapped);
        EXPECT_EQ(virtual_starts(final_runtime_descriptors(fw)),
                  addresses{row.mapped ? 0x20003000u : 0x50003000u});
    }
}

TEST(FinalStage, AfterAStaleKeyEverythingDescribesTheNewerMap) {
    pretend_firmware fw;
    pretend_exit::spoil_key(1);
    expect_virtual_map(fw, {0x20003000, 0x20010000});
}

TEST(FinalStage, ThereIsNoThirdAttemptAndTheMapStaysInstalled) {
    pretend_firmware fw(u"quiet");
    pretend_exit::spoil_key(1);
    pretend_exit::spoil_key(2);
    EXPECT_EQ(fw.boot(), EFI_LOAD_ERROR);
    EXPECT_EQ(fw.calls.of("ExitBootServices").size(), 2u);
    EXPECT_EQ(fw.console.messages(), EXIT_FAILED);
    EXPECT_NE(fw.tables.address(guid::MEMORY_MAP), 0u);
}

// The list is made for as many regions as the map has at the time: the kernel's window, the RAM on
// either side of it, and one runtime region. Then the firmware adds more.
void add_runtime_regions(const std::string& call, size_t count) {
    firmware->calls.before(call, 1, [=] {
        for (size_t i = 0; i < count; i++)
            firmware->memory.regions.push_back(runtime_region(0x60000000 + i * MIB, 1));
        firmware->memory.map_key++;
        return EFI_SUCCESS;
    });
}

TEST(FinalStage, TheListOfRuntimeRegionsCanBeFilledToTheLast) {
    pretend_firmware fw;
    add_runtime_regions("ExitBootServices", 3);
    expect_virtual_map(fw, {0x20003000, 0x20010000, 0x20020000, 0x20030000});
}

TEST(FinalStage, OneRuntimeRegionTooManyStopsTheBoot) {
    for (const auto& [call, attempts] :
         {std::pair{"AllocatePages 200", 0u}, {"ExitBootServices", 1}}) {
        SCOPED_TRACE(call);
        pretend_firmware fw(u"quiet");
        add_runtime_regions(call, 4);
        EXPECT_EQ(fw.boot(), EFI_LOAD_ERROR);
        EXPECT_EQ(fw.console.messages(), EXIT_FAILED);
        EXPECT_EQ(fw.calls.of("ExitBootServices").size(), attempts);
        EXPECT_EQ(fw.tables.address(guid::MEMORY_MAP) != 0, attempts != 0);
        EXPECT_EQ(fw.loose_pool().size(), 1u);  // the command line
    }
}

}  // namespace
