/*
 * Checks that place_kernel_image settles on a 2 MiB boundary, keeps just a 32 MiB window there and
 * reports a base that had to move up.
 */
#include "efi_stub/kernel_placement.h"

#include "tests/efi_stub/firmware/firmware.h"

namespace {

TEST(KernelPlacement, OnlyTheWindowAtTheFirstUsableBoundaryStaysAllocated) {
    // The window begins 0x3000 above the base, so free memory at 0x40003000 still serves base
    // 0x40000000; at 0x40004000 the window's first page is missing and the base moves to
    // 0x40200000.
    const struct {
        uint32_t free_memory;
        uint32_t base;
        const char* message;
    } cases[] = {
        {0x40000000, 0x40000000, ""},
        {0x40001000, 0x40000000, ""},
        {0x40003000, 0x40000000, ""},
        {0x40004000, 0x40200000,
         "Free memory starts at 0x40004000, setting kernel_base to 0x40200000\n"},
        {0x401ff000, 0x40200000,
         "Free memory starts at 0x401ff000, setting kernel_base to 0x40200000\n"},
        {0xfde00000, 0xfde00000, ""},  // ends at 4 GiB
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << row.free_memory);
        pretend_firmware fw;
        // The region at 0 is one page short of 34 MiB and is passed over, though the window alone
        // would fit: the search wants 2 MiB of slack for rounding as well.
        fw.memory.regions = {{0, 34 * MIB - PAGE}, {row.free_memory, 34 * MIB}};
        kernel_placement kernel;
        ASSERT_EQ(place_kernel_image(kernel), EFI_SUCCESS);

        const uint32_t window = row.base + 0x3000;
        EXPECT_EQ(kernel.image_addr, row.base + 0x8000);
        EXPECT_EQ(kernel.image_size, 0u);
        EXPECT_EQ(kernel.reserve_addr, window);
        EXPECT_EQ(kernel.reserve_size, 32 * MIB);
        EXPECT_EQ(fw.memory.pages, (std::map<uint64_t, uint64_t>{{window, window + 32 * MIB}}));
        EXPECT_EQ(fw.console.messages(), row.message);
    }
}

}  // namespace
