/*
 * Checks the page allocators against small memory maps, down to the firmware calls they make.
 * alloc_pages_below leaves the choice of address to the firmware under a limit,
 * allocate_lowest_pages walks the map itself, and relocate_image tries a preferred address before
 * the lowest one. Outputs often start as UNTOUCHED, so that a failure which writes to them is
 * noticed.
 */
#include "efi_stub/pages.h"

#include "tests/efi_stub/firmware/firmware.h"

namespace {

constexpr uint32_t UNTOUCHED = 0x12345678;
constexpr uint64_t GIB_4 = uint64_t{1} << 32;

TEST(Pages, ABlockIsNeverTooSmallOrTooHigh) {
    // The limit is the last usable byte and is cut down to the end of a page: 0x200000 becomes
    // 0x1fffff, and 0xffe leaves no page, so no call is made. 0xfffff001 bytes round up to 4 GiB,
    // which 32 bits cannot hold, and are refused as early.
    const struct {
        uint32_t size;
        uint32_t max_address;
        lines calls;
    } cases[] = {
        {1, 0xffffffff, {"AllocatePages 1 up to ffffffff"}},
        {4096, 0xfffffffe, {"AllocatePages 1 up to ffffefff"}},
        {4097, 0x200000, {"AllocatePages 2 up to 1fffff"}},
        {1, 0xfff, {"AllocatePages 1 up to fff"}},
        {1, 0xffe, {}},
        {0xfffff000, 0xffffffff, {"AllocatePages fffff up to ffffffff"}},
        {0xfffff001, 0xffffffff, {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << row.size << " up to " << row.max_address);
        pretend_firmware fw;
        // With no memory to give, the firmware refuses what it is asked, and the log shows the
        // request itself.
        fw.memory.regions.clear();
        uint32_t address = UNTOUCHED;
        EXPECT_EQ(alloc_pages_below(row.size, address, row.max_address), EFI_OUT_OF_RESOURCES);
        EXPECT_EQ(fw.calls.log, row.calls);
        EXPECT_EQ(address, UNTOUCHED);
    }
}

TEST(Pages, TheLowestBlockIsInTheFirstRegionThatCanHoldIt) {
    // Aligned to MIB, the region at 0x1000 has one page left, so the block comes from the next
    // one, at 0x300000. Minimum 0x1001 becomes 0x2000 because an alignment of 2048 is raised to a
    // page. A block may end at 4 GiB but not cross it, and 0xffff0000 aligned to MIB is already 4
    // GiB.
    const struct {
        const char* what;
        std::vector<region> regions;
        uint32_t alignment;
        uint32_t min_address;
        uint32_t block;  // of two pages
    } cases[] = {
        {"an exact fit", {{0x1000, PAGE}, {0x5000, 2 * PAGE}}, 0, 0, 0x5000},
        {"the map's order counts", {{0x900000, MIB}, {0x1000, MIB}}, 0, 0, 0x900000},
        {"address 0", {{0, MIB}}, MIB, 0, 0},
        {"at least a page's alignment", {{0, MIB}}, 2048, 0x1001, 0x2000},
        {"too small once aligned", {{0x1000, MIB}, {0x201000, 2 * MIB}}, MIB, 0, 0x300000},
        {"too small above the minimum", {{0, MIB}, {2 * MIB, MIB}}, 0, MIB - PAGE, 2 * MIB},
        {"in use", {{0, MIB, BOOT_SERVICES_DATA}, {MIB, MIB}}, 0, 0, MIB},
        {"hot-pluggable", {{0, MIB, CONVENTIONAL, HOT_PLUGGABLE}, {MIB, MIB}}, 0, 0, MIB},
        {"ends at 4 GiB", {{0xffffe000, MIB}}, 0, 0, 0xffffe000},
        {"crosses 4 GiB", {{0xfffff000, MIB}}, 0, 0, UNTOUCHED},
        {"is aligned to 4 GiB", {{0xffff0000, 4 * MIB}}, MIB, 0, UNTOUCHED},
        {"lies above 4 GiB", {{GIB_4, MIB}, {MIB, MIB}}, 0, 0, MIB},
        {"all below the minimum", {{0, MIB}}, 0, MIB, UNTOUCHED},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        pretend_firmware fw;
        fw.memory.regions = row.regions;
        const bool found = row.block != UNTOUCHED;
        uint32_t address = UNTOUCHED;
        EXPECT_EQ(allocate_lowest_pages(PAGE + 1, row.alignment, address, row.min_address),
                  found ? EFI_SUCCESS : EFI_NOT_FOUND);
        EXPECT_EQ(address, row.block);
        EXPECT_EQ(fw.calls.of("AllocatePages").size(), found ? 1u : 0u);

        // Size 0 has to free nothing, because address still holds UNTOUCHED when no block was
        // found.
        free_pages_sized(found ? PAGE + 1 : 0, address);
        EXPECT_TRUE(fw.nothing_is_left());
    }
}

TEST(Pages, ARefusedRegionIsPassedOver) {
    pretend_firmware fw;
    fw.memory.regions = {{MIB, MIB}, {4 * MIB, MIB}};
    fw.calls.fail("AllocatePages");
    uint32_t address;
    ASSERT_EQ(allocate_lowest_pages(1, 0, address, 0), EFI_SUCCESS);
    EXPECT_EQ(address, 4 * MIB);
}

TEST(Pages, ASizeThatRoundsUpToNothingIsNotFoundRoomFor) {
    pretend_firmware fw;
    uint32_t address;
    EXPECT_EQ(allocate_lowest_pages(0xfffff001, 0, address, 0), EFI_OUT_OF_RESOURCES);
}

TEST(Pages, AnImageMovesToThePreferredPlaceOrElseTheLowest) {
    const bytes image = noise(5000, 1);
    // The second pair cannot have address 0 and falls back: the lowest multiple of MIB not below
    // RAM + 1 is RAM + MIB.
    for (const auto& [preferred, place] : {std::pair{RAM + PAGE, RAM + PAGE}, {0, RAM + MIB}}) {
        pretend_firmware fw;
        uint32_t address = fw.memory.place(image);
        ASSERT_EQ(relocate_image(&address, 5000, 3 * PAGE, preferred, MIB, RAM + 1), EFI_SUCCESS);
        ASSERT_EQ(address, place);
        EXPECT_EQ(bytes_at(address, image.size()), image);
        EXPECT_EQ(fw.memory.allocated_pages(), 3u);
    }
}

TEST(Pages, AnImageThatCannotMoveStays) {
    pretend_firmware fw;
    uint32_t address = UNTOUCHED;
    EXPECT_EQ(relocate_image(nullptr, 1, 1, RAM, 0, 0), EFI_INVALID_PARAMETER);
    EXPECT_EQ(relocate_image(&address, 0, 1, RAM, 0, 0), EFI_INVALID_PARAMETER);
    EXPECT_EQ(relocate_image(&address, 2, 1, RAM, 0, 0), EFI_INVALID_PARAMETER);
    // The calls above are refused for their arguments, without a message; this size is valid but
    // larger than the memory there is.
    EXPECT_EQ(relocate_image(&address, 1, RAM_SIZE + 1, RAM, 0, 0), EFI_NOT_FOUND);
    EXPECT_EQ(fw.console.messages(), "ERROR: Failed to allocate usable memory for kernel.\n");
    EXPECT_EQ(address, UNTOUCHED);
    EXPECT_TRUE(fw.nothing_is_left());
}

}  // namespace
