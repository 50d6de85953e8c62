// Boots a machine over and over: with its first call to the firmware failing, then its second, and
// so on to the last. The pretend firmware itself objects to wrong frees, to a table in freed memory
// and to files or timers left open.

#include <algorithm>

#include "tests/efi_stub/machines.h"

namespace {

// How a boot ends, and the errors and warnings on the way.
using outcome = std::pair<efi_status, std::string>;
const outcome UNTROUBLED = {EFI_SUCCESS, ""};

// With the services whose failure leads there.
using outcome_table = std::map<outcome, std::set<std::string>>;

std::string complaints(const pretend_console& console) {
    std::istringstream messages(console.messages());
    std::string all;
    for (std::string line; std::getline(messages, line);) {
        // This one has no line end, so the next message runs on.
        if (const size_t end = line.find("seed only"); end != std::string::npos)
            line.resize(end + strlen("seed only"));
        if (line.starts_with("ERROR: ") || line.starts_with("WARNING: "))
            all += line + "\n";
    }
    return all;
}

bool said(const pretend_firmware& fw, const char* words) {
    return fw.console.text().find(words) != std::string::npos;
}

// Besides the tables, the stub keeps its command line, the list that it gave to
// SetVirtualAddressMap, and a reservation table that could not be installed.
void expect_no_stray_pool(const pretend_firmware& fw, const bytes& command_line) {
    auto blocks = fw.loose_pool();
    const auto allow_one = [&](const bytes& content) {
        const auto found = std::find_if(blocks.begin(), blocks.end(), [&](const auto& block) {
            return bytes_at(block.first, block.second.size) == content;
        });
        if (found != blocks.end())
            blocks.erase(found);
    };
    if (!said(fw, "Failed to parse options"))
        allow_one(command_line);
    if (said(fw, "Failed to install memreserve"))
        allow_one(zeros(16));
    blocks.erase(fw.exit.virtual_map_address);
    for (const auto& [address, block] : blocks)
        ADD_FAILURE() << "a pool block of " << block.size << " bytes is left";
}

// A RAM disk stays with its table. A kernel also gets its window, its tree and the tree's file.
void expect_no_stray_pages(const pretend_firmware& fw, bool booted) {
    uint64_t expected = 0;
    if (const bytes initrd = fw.tables.content(guid::INITRD, LOADER_DATA); !initrd.empty()) {
        const uint32_t base = le32_at(initrd, 0);
        expected = (le32_at(initrd, 4) + PAGE - 1) / PAGE;
        EXPECT_EQ(fw.memory.pages.at(base), base + expected * PAGE);
    }
    if (booted)
        expected += (32 + 2) * MIB / PAGE + said(fw, "Using DTB from command line");
    EXPECT_EQ(fw.memory.allocated_pages(), expected);
}

template <typename Machine>
void sweep(efi_status failure, outcome_table& outcomes) {
    const std::string options = ascii(Machine::OPTIONS);
    for (size_t nth = 1; !testing::Test::HasFailure(); nth++) {
        Machine fw;
        fw.calls.fail("", failure, nth);
        const efi_status status = fw.boot();
        const bool booted = status == EFI_SUCCESS;
        const bool past_the_last = nth > fw.calls.log.size();
        const std::string call = past_the_last ? "none" : fw.calls.log[nth - 1];
        SCOPED_TRACE(testing::Message() << "call " << nth << ", " << call << ", fails with "
                                        << std::hex << failure << " for: " << options);

        if (booted) {
            expect_valid_handover();
            EXPECT_EQ(kernel_property("/chosen", "bootargs"),
                      options.empty() ? "" : c_string(options));
        } else {
            EXPECT_EQ(fw.tables.address(guid::SCREEN), 0u);
        }
        EXPECT_EQ(fw.tables.address(guid::MEMORY_MAP) != 0,
                  fw.exit.state != pretend_exit::NOT_TRIED);
        expect_no_stray_pool(fw, c_string(options));
        expect_no_stray_pages(fw, booted);

        const outcome result = {status, complaints(fw.console)};
        if (past_the_last) {
            EXPECT_EQ(result, UNTROUBLED);
            return;
        }
        if (result != UNTROUBLED)
            outcomes[result].insert(call.substr(0, call.find(' ')));
    }
}

outcome_table sweep_all(efi_status failure) {
    outcome_table outcomes;
    sweep<full_machine>(failure, outcomes);
    sweep<other_machine>(failure, outcomes);
    sweep<bare_machine>(failure, outcomes);
    return outcomes;
}

outcome_table expected_outcomes() {
    outcome_table table;
    const auto row = [&](efi_status status, std::set<std::string> services, std::string text) {
        table[{status, text}] = services;
    };
    const std::string pool = "AllocatePool", pages = "AllocatePages", map = "GetMemoryMap",
                      install = "InstallConfigurationTable", protocol = "HandleProtocol";

    // The boot stops.
    const std::string no_place = "ERROR: Unable to allocate memory for uncompressed kernel.\n"
                                 "ERROR: Failed to relocate kernel\n";
    row(DEVICE_ERROR, {protocol}, "ERROR: Failed to get loaded image protocol\n");
    row(EFI_OUT_OF_RESOURCES, {pool}, "ERROR: getting command line via LOADED_IMAGE_PROTOCOL\n");
    row(DEVICE_ERROR, {pool}, "ERROR: Failed to parse options\n");
    row(EFI_LOAD_ERROR, {map}, no_place);
    row(DEVICE_ERROR, {pool, map}, no_place);
    row(EFI_NOT_FOUND, {pages}, no_place);
    row(DEVICE_ERROR, {pool}, "ERROR: allocate_pool() failed\n");
    row(DEVICE_ERROR, {install}, "ERROR: install_configuration_table() failed\n");

    const std::string end = "ERROR: Failed to update FDT and exit boot services\n";
    row(EFI_LOAD_ERROR, {map}, "ERROR: Unable to retrieve UEFI memory map.\n" + end);
    row(DEVICE_ERROR, {pool}, "ERROR: Unable to retrieve UEFI memory map.\n" + end);
    row(EFI_LOAD_ERROR, {pages}, "ERROR: Unable to allocate memory for new device tree.\n" + end);
    row(EFI_LOAD_ERROR, {map, pool, install, "ExitBootServices"},
        "ERROR: Exit boot services failed.\n" + end);

    // It stops for a tree file, but not for a RAM disk.
    const std::string no_tree = "ERROR: Failed to load device tree!\n" + end;
    const std::string no_initrd = "ERROR: Failed to load initrd: 0x80000007\n";
    for (const auto& [service, text] : std::map<std::string, std::string>{
             {"OpenVolume", "ERROR: Failed to open volume\n"},
             {"GetInfo", "ERROR: Failed to get file info\n"},
             {pages, "ERROR: Failed to allocate memory for files\n"},
             {"Read", "ERROR: Failed to read file\n"},
         }) {
        row(EFI_LOAD_ERROR, {service}, text + no_tree);
        row(EFI_SUCCESS, {service}, text + no_initrd);
    }
    row(EFI_LOAD_ERROR, {"LocateProtocol", "ConvertTextToDevicePath", "LocateDevicePath", protocol},
        "ERROR: Failed to handle fs_proto\n" + no_tree);
    row(EFI_LOAD_ERROR, {"Open"}, "ERROR: Failed to open file: board\n" + no_tree);
    row(EFI_SUCCESS, {protocol}, "ERROR: Failed to handle fs_proto\n" + no_initrd);
    row(EFI_SUCCESS, {"Open"}, "ERROR: Failed to open file: a\n" + no_initrd);
    row(EFI_SUCCESS, {"Open"}, "ERROR: Failed to open file: b\n" + no_initrd);
    row(EFI_SUCCESS, {"LocateDevicePath", protocol, pages, pool, install}, no_initrd);
    row(EFI_SUCCESS, {"LoadFile"}, "ERROR: Failed to load initrd: 0x80000001\n");

    // It goes on. The second machine is quiet, so its warnings do not show.
    for (const std::string event : {"0", "1"}) {
        row(EFI_SUCCESS, {pool, "HashLogExtendEvent"},
            "WARNING: Failed to measure data for event " + event + ": 0x80000007\n");
    }
    row(EFI_SUCCESS, {"CreateEvent", "SetTimer", "WaitForEvent", "ReadKeyStroke"},
        "ERROR: Unable to read key, continuing in 10 seconds\n");
    row(EFI_SUCCESS, {"QueryMode"}, "ERROR: Couldn't get mode information\n");
    row(EFI_SUCCESS, {"SetMode"}, "ERROR: Failed to set requested mode\n");
    row(EFI_SUCCESS, {pool}, "ERROR: Unable to allocate memory for event log\n");

    const std::string retained = "WARNING: Retaining bootloader-supplied seed only\n";
    row(EFI_SUCCESS, {pool}, "WARNING: Failed to allocate memory for RNG seed.\n" + retained);
    row(EFI_SUCCESS, {install},
        "WARNING: Failed to obtain seed from EFI_RNG_PROTOCOL or EFI variable\n" + retained);
    row(EFI_SUCCESS, {pool}, "ERROR: Failed to allocate memreserve entry!\n");
    row(EFI_SUCCESS, {install}, "ERROR: Failed to install memreserve config table!\n");

    const std::string undetermined = "ERROR: Could not determine UEFI Secure Boot status.\n";
    const std::string ignored = "ERROR: Ignoring DTB from command line.\n";
    row(EFI_SUCCESS, {"GetVariable"}, undetermined);
    row(EFI_SUCCESS, {"GetVariable"}, undetermined + ignored);
    row(EFI_SUCCESS, {"GetVariable"}, ignored);

    row(EFI_SUCCESS, {"LocateHandle"}, "ERROR: Failed to locate PCI I/O handles'\n");
    row(EFI_SUCCESS, {pool}, "ERROR: Failed to allocate memory for 'pci_handle'\n");
    row(EFI_SUCCESS, {"Pci.Write"}, "ERROR: Failed to disable PCI busmastering\n");
    return table;
}

TEST(FailureSweep, EveryFailureEndsCleanlyWithItsOwnMessagesAndStatus) {
    outcome_table outcomes = sweep_all(DEVICE_ERROR);
    ASSERT_FALSE(HasFailure());
    for (const auto& [expected, services] : expected_outcomes()) {
        EXPECT_EQ(outcomes[expected], services) << std::hex << expected.first << " after\n"
                                                << expected.second;
        outcomes.erase(expected);
    }
    EXPECT_EQ(outcomes, outcome_table{});
}

TEST(FailureSweep, StatusesThatTheStubActsOnLeaveNothingBehindEither) {
    for (const efi_status failure : {EFI_INVALID_PARAMETER, EFI_UNSUPPORTED, EFI_NOT_READY,
                                     EFI_OUT_OF_RESOURCES, EFI_NOT_FOUND})
        sweep_all(failure);
}

}  // namespace
