/*
 * Runs the stub in a simulated firmware to check when a device tree file named on the command line
 * may replace the firmware's own. Each row sets the Secure Boot variables, asks for the state
 * directly and then boots. The file's tree and the firmware's have different models, so the model
 * that the kernel receives tells which one was used. A second test covers an option that stands
 * behind a line feed.
 */
#include "efi_stub/secure_boot.h"

#include "tests/efi_stub/firmware/files.h"
#include "tests/efi_stub/trees.h"

namespace {

TEST(SecureBoot, ATreeFileIsOpenedOnlyIfItIsKnownToBeDisabled) {
    const bytes absent, zero = {0}, one = {1}, two = {2};
    const struct {
        const char* what;
        secure_boot_state state;
        bytes secure_boot, setup_mode, shim_state;
        // The attributes count as much as the value: a shim state of 1 waives Secure Boot when it
        // is volatile, but the same 1 in a non-volatile variable leaves it enabled.
        uint32_t shim_attributes = VOLATILE;
    } cases[] = {
        {"unknown to the firmware", SECURE_BOOT_DISABLED, absent, absent, absent},
        {"off", SECURE_BOOT_DISABLED, zero, zero, absent},
        {"in setup mode", SECURE_BOOT_DISABLED, one, one, absent},
        {"waived by the shim", SECURE_BOOT_DISABLED, one, zero, one},
        {"on", SECURE_BOOT_ENABLED, one, zero, zero},
        {"on, and no more is known", SECURE_BOOT_ENABLED, one, absent, absent},
        {"odd values", SECURE_BOOT_ENABLED, two, two, two},
        {"long values", SECURE_BOOT_ENABLED, one, one + zero, one + zero},
        {"a forged waiver", SECURE_BOOT_ENABLED, one, zero, one, NON_VOLATILE},
        {"unreadable", SECURE_BOOT_UNDETERMINED, zero + zero, one, one},
    };
    const std::map<secure_boot_state, std::string> messages = {
        {SECURE_BOOT_DISABLED, ""},
        {SECURE_BOOT_ENABLED, "UEFI Secure Boot is enabled.\n"},
        {SECURE_BOOT_UNDETERMINED, "ERROR: Could not determine UEFI Secure Boot status.\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        pretend_firmware fw(u"my_dtb=board");
        pretend_volume volume({{"board", make_tree("file")}});
        fw.tables.add(guid::DEVICE_TREE, fw.memory.place(make_tree("firmware")));
        fw.variables.set(guid::GLOBAL_VARIABLE, "SecureBoot", row.secure_boot);
        fw.variables.set(guid::GLOBAL_VARIABLE, "SetupMode", row.setup_mode);
        fw.variables.set(guid::SHIM_VENDOR, "MokSBStateRT", row.shim_state, row.shim_attributes);
        // An empty value stands for a variable that does not exist, so it has to go before the
        // first query.
        std::erase_if(fw.variables.all, [](const auto& v) { return v.second.data.empty(); });

        EXPECT_EQ(query_secure_boot_state(), row.state);
        EXPECT_EQ(fw.console.messages(), messages.at(row.state));

        ASSERT_EQ(fw.boot(), EFI_SUCCESS);
        // An undetermined state bars the file just as an enabled one does.
        const bool allowed = row.state == SECURE_BOOT_DISABLED;
        EXPECT_EQ(fw.calls.of("OpenVolume").empty(), !allowed);
        EXPECT_EQ(kernel_property("/", "model"), c_string(allowed ? "file" : "firmware"));
        EXPECT_EQ(fw.console.text().find("ERROR: Ignoring DTB") == std::string::npos, allowed);
    }
}

TEST(SecureBoot, AFileNamedPastTheEndOfTheCommandLineIsNotOpenedEither) {
    pretend_firmware fw(u"quiet\ndtb=board");
    pretend_volume volume({{"board", make_tree("file")}});
    fw.variables.set(guid::GLOBAL_VARIABLE, "SecureBoot", {1});
    EXPECT_EQ(fw.boot(), EFI_SUCCESS);
    EXPECT_EQ(fw.calls.of("OpenVolume"), lines{});
    // Not even the message about an ignored DTB appears, so the option was not seen at all.
    EXPECT_EQ(fw.console.text(), "");
}

}  // namespace
