/*
 * Takes snapshots of the simulated memory map and checks the layout of an installed record, then
 * two answers from the firmware that must make a snapshot fail.
 */
#include "efi_stub/memory_map.h"

#include "tests/efi_stub/firmware/firmware.h"

namespace {

TEST(MemoryMap, AnInstalledRecordIsCurrentAndHasRoomFor32MoreDescriptors) {
    pretend_firmware fw;
    memory_map_record* map;
    ASSERT_EQ(snapshot_memory_map(map, true), EFI_SUCCESS);
    EXPECT_EQ(address_of(map), fw.tables.address(guid::MEMORY_MAP));

    const bytes record = fw.tables.content(guid::MEMORY_MAP, ACPI_RECLAIM);
    // The 34 slots are the two regions present plus 32 spare ones, behind a 24-byte head whose
    // first five words are compared below.
    EXPECT_EQ(record.size(), 24u + 34 * 48);
    EXPECT_EQ(record.substr(0, 20),
              le32(2 * 48) + le32(48) + le32(1) + le32(fw.memory.map_key) + le32(34 * 48));
    EXPECT_EQ(record.substr(24, 2 * 48), fw.memory.descriptors());
}

TEST(MemoryMap, AMapThatOutgrowsTheRoomLeavesNothingBehind) {
    pretend_firmware fw;
    fw.calls.before("GetMemoryMap", 2, [&] {
        // The map grows between the size query and the second call, which fetches it: 35
        // descriptors are one too many for 34 slots.
        fw.memory.regions.resize(2 + 33, runtime_region(0, 1));
        return EFI_SUCCESS;
    });
    memory_map_record* map;
    EXPECT_EQ(snapshot_memory_map(map, true), EFI_BUFFER_TOO_SMALL);
    EXPECT_TRUE(fw.tables.entries.empty());
    EXPECT_TRUE(fw.nothing_is_left());
}

TEST(MemoryMap, AProbeThatSucceedsIsAnError) {
    pretend_firmware fw;
    fw.memory.regions.clear();
    memory_map_record* map;
    EXPECT_EQ(snapshot_memory_map(map, false), EFI_LOAD_ERROR);
}

}  // namespace
