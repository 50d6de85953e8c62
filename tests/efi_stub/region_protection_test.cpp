/*
 * Checks that protect_image_region changes memory attributes in the right order and gives up at
 * the first failure, with that step's warning if it has one. The tests list the expected steps,
 * and expect_steps runs the list once for each step that can fail and once without a failure.
 */
#include "efi_stub/region_protection.h"

#include "tests/efi_stub/firmware/memory_attributes.h"

namespace {

constexpr uint64_t WRITE_BACK = 0x8;
constexpr uint64_t NO_EXECUTE = 0x4000;

struct step {
    std::string call;
    const char* warning;
};

const step LOCATE = {std::string("LocateProtocol ") + guid::MEMORY_ATTRIBUTE, ""};
const step GET = {"Get 80000000 5000",
                  "WARNING: Failed to retrieve memory attributes for image region: 0x80000007\n"};
const step CODE_READ_ONLY = {"Set 80000000 2000 20000",
                             "WARNING: Failed to remap code region read-only\n"};
const step CODE_EXECUTABLE = {"Clear 80000000 2000 4000",
                              "WARNING: Failed to remap code region executable\n"};
const step DATA_NO_EXECUTE = {"Set 80002000 3000 4000",
                              "WARNING: Failed to remap data region non-executable\n"};

// No boot calls this routine, so the sweep of failures does not reach it.
void expect_steps(uint64_t attributes, const std::vector<step>& steps) {
    // Kept across the rounds: round n adds step n and makes it fail, so the log must hold the
    // steps up to n and none after it. The last round adds nothing and expects them all.
    lines calls;
    for (size_t failing = 0; failing <= steps.size(); failing++) {
        SCOPED_TRACE(failing);
        pretend_firmware fw;
        pretend_memory_attributes protocol(attributes);
        const bool fails = failing < steps.size();
        if (fails) {
            calls.push_back(steps[failing].call);
            fw.calls.fail(calls.back());
        }
        protect_image_region(0x80000000, 0x5000, 0x2000);
        // Warnings are printed through OutputString, which is not one of the steps.
        std::erase(fw.calls.log, "OutputString");
        EXPECT_EQ(fw.calls.log, calls);
        EXPECT_EQ(fw.console.messages(), fails ? steps[failing].warning : "");
    }
}

TEST(RegionProtection, InExecutableMemoryTheDataIsMadeNonExecutable) {
    expect_steps(WRITE_BACK, {LOCATE, GET, CODE_READ_ONLY, DATA_NO_EXECUTE});
}

TEST(RegionProtection, ElsewhereTheCodeIsMadeExecutableOnlyOnceItIsReadOnly) {
    // If the code were made executable first, it would for a while be both writable and
    // executable; for the same reason a failed read-only step ends the run.
    expect_steps(WRITE_BACK | NO_EXECUTE, {LOCATE, GET, CODE_READ_ONLY, CODE_EXECUTABLE});
}

}  // namespace
