#include "efi_stub/cpu_state.h"

#include "tests/efi_stub/firmware/firmware.h"

namespace {

TEST(CpuState, EachHalfHasTheControlRegisterOfTheModeAtThatTime) {
    constexpr uint32_t SYSTEM_MODE = 0x1df, SCTLR = 0x00c5187d, HSCTLR = 0x30c5187c;
    const struct {
        uint32_t cpsr_before, control_before, cpsr_after, control_after;
        const char* message;
    } cases[] = {
        {SVC_MODE, SCTLR, HYP_MODE, HSCTLR, "Entering in SVC mode with MMU enabled\n"},
        {HYP_MODE, HSCTLR, SVC_MODE, SCTLR, "Entering in HYP mode with MMU disabled\n"},
        {SYSTEM_MODE, SCTLR, SVC_MODE, SCTLR, "Entering in SVC mode with MMU enabled\n"},
    };
    for (const auto& row : cases) {
        pretend_firmware fw;
        fw.processor = {.cpsr = row.cpsr_before, .sctlr = SCTLR, .hsctlr = HSCTLR};
        ASSERT_EQ(publish_cpu_state(), EFI_SUCCESS);
        fw.processor.cpsr = row.cpsr_after;
        record_cpu_state_after_exit();
        EXPECT_EQ(fw.tables.content(guid::CPU_STATE, LOADER_DATA),
                  le32(row.cpsr_before) + le32(row.control_before) + le32(row.cpsr_after) +
                      le32(row.control_after));
        EXPECT_EQ(fw.console.messages(), row.message);
    }
}

TEST(CpuState, AProcessorWithoutLpaeStopsTheBoot) {
    for (uint32_t vmsa = 0; vmsa < 16; vmsa++) {
        SCOPED_TRACE(vmsa);
        pretend_firmware fw(u"quiet");
        fw.processor.id_mmfr0 = 0x10201150 | vmsa;
        if (vmsa == 5 || vmsa == 6 || vmsa == 7) {
            EXPECT_EQ(fw.boot(), EFI_SUCCESS);
            continue;
        }
        EXPECT_EQ(fw.boot(), EFI_UNSUPPORTED);
        EXPECT_EQ(fw.console.messages(), "ERROR: This LPAE kernel is not supported by your CPU\n");
        EXPECT_TRUE(fw.tables.entries.empty());
        EXPECT_EQ(fw.memory.pool.size(), 1u);  // the command line
        EXPECT_EQ(fw.memory.allocated_pages(), 0u);
    }
}

}  // namespace
