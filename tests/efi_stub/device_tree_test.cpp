// Which tree the kernel's is made from, and what becomes of it.

#include "tests/efi_stub/firmware/files.h"
#include "tests/efi_stub/trees.h"

namespace {

TEST(DeviceTree, AFileComesBeforeTheFirmwaresTreeAndThatBeforeAnEmptyOne) {
    const bytes good = make_tree("firmware"), bad = "x" + good.substr(1);
    const struct {
        const char16_t* options;
        bytes firmware_tree;
        bytes model;
        std::string messages;
    } cases[] = {
        {u"dtb=board", bad, c_string("file"), "Using DTB from command line\n"},
        {u"dtb=empty", good, c_string("firmware"), "Using DTB from configuration table\n"},
        {u"", good, c_string("firmware"), "Using DTB from configuration table\n"},
        {u"", bad, "",
         "ERROR: Invalid header detected on UEFI supplied FDT, ignoring ...\n"
         "Generating empty DTB\n"},
        {u"", "", "", "Generating empty DTB\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        pretend_firmware fw(row.options);
        pretend_volume volume({{"board", make_tree("file")}, {"empty", ""}});
        const uint32_t firmware_tree = fw.memory.place(row.firmware_tree);
        if (!row.firmware_tree.empty())
            fw.tables.add(guid::DEVICE_TREE, firmware_tree);

        ASSERT_EQ(fw.boot(), EFI_SUCCESS);
        expect_valid_handover();
        EXPECT_EQ(kernel_property("/", "model"), row.model);
        for (const char* cells : {"#address-cells", "#size-cells"})
            EXPECT_EQ(kernel_property("/", cells), row.model.empty() ? be32(2) : "");
        EXPECT_EQ(fw.console.messages(),
                  "Booting Korvu Kernel...\nEntering in SVC mode with MMU enabled\n" +
                      row.messages + "Exiting boot services...\n");
        EXPECT_EQ(bytes_at(firmware_tree, row.firmware_tree.size()), row.firmware_tree);
    }
}

TEST(DeviceTree, TheCommandLineReplacesBootargsUnlessItIsEmpty) {
    const struct {
        const char16_t* options;
        const char* in_tree;
        bytes bootargs;
    } cases[] = {
        {u" a=\"b c\" efi=debug -- d ", "old", c_string(" a=\"b c\" efi=debug -- d ")},
        {u"new", nullptr, c_string("new")},
        {u"", "old", c_string("old")},
        {u"", nullptr, ""},
    };
    for (const auto& row : cases) {
        pretend_firmware fw(row.options);
        fw.tables.add(guid::DEVICE_TREE, fw.memory.place(make_tree("board", row.in_tree)));
        ASSERT_EQ(fw.boot(), EFI_SUCCESS);
        expect_valid_handover();
        EXPECT_EQ(kernel_property("/chosen", "bootargs"), row.bootargs);
    }
}

TEST(DeviceTree, AFileThatWillNotDoStopsTheBoot) {
    const bytes tree = make_tree("board");
    // With about so much room left once its two reservations, of 32 bytes in all, are gone.
    const auto leaving = [&](int room) {
        return make_tree("board", nullptr, 2 * MIB - tree.size() / 4 * 4 - room + 32);
    };
    const struct {
        const char* what;
        bytes file;
        std::string message = "";
    } cases[] = {
        {"no tree", "text", "ERROR: Device Tree header not valid!\n"},
        {"cut", tree.substr(0, tree.size() - 1), "ERROR: Truncated device tree! foo!\n"},
        {"too large", leaving(0)},
        {"no room for bootargs", leaving(40)},
        {"no room for the memory map", leaving(200)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        pretend_firmware fw(u"quiet dtb=board");
        pretend_volume volume({{"board", row.file}});
        EXPECT_EQ(fw.boot(), EFI_LOAD_ERROR);
        EXPECT_EQ(fw.console.messages(),
                  row.message + "ERROR: Unable to construct new device tree.\n"
                                "ERROR: Failed to update FDT and exit boot services\n");
        EXPECT_EQ(fw.memory.allocated_pages(), 0u);
        EXPECT_EQ(fw.exit.state, pretend_exit::NOT_TRIED);
    }
}

}  // namespace
