/*
 * Checks which simulated PCI devices lose their drivers and which bridges lose bus mastering, and
 * that a boot does this only when the option asks for it.
 */
#include "efi_stub/pci_dma.h"

#include "tests/efi_stub/firmware/pci.h"

namespace {

TEST(PciDma, DriversBehindBridgesAreStoppedAndThenTheBridges) {
    // Devices on bus 0 and VGA displays (0x0300) keep their drivers. PCI bridges (0x0604) get bit
    // 2 of the command cleared, as from 0x0007 to 0x0003; the idle bridge has it clear already and
    // is not written, which leaves two writes.
    const struct {
        const char* what;
        uint32_t bus;
        uint16_t device_class;
        uint16_t command_before, command_after;
        bool disconnected;
    } cases[] = {
        {"a root bridge", 0, 0x0604, 0xffff, 0xfffb, false},
        {"a bridge behind it", 1, 0x0604, 0x0007, 0x0003, true},
        {"an idle bridge", 1, 0x0604, 0x0003, 0x0003, true},
        {"an ISA bridge", 0, 0x0601, 0x0007, 0x0007, false},
        {"a network card", 2, 0x0200, 0x0007, 0x0007, true},
        {"a VGA display", 2, 0x0300, 0x0007, 0x0007, false},
        {"another display", 2, 0x0380, 0x0007, 0x0007, true},
    };
    pretend_firmware fw;
    // A handle without an interface comes first and must not stop the walk.
    fw.handles.add(guid::PCI_IO, nullptr);
    std::list<pretend_pci_device> devices;
    for (const auto& row : cases)
        devices.emplace_back(row.bus, row.device_class, row.command_before);

    disable_bridge_bus_mastering();
    for (auto device = devices.begin(); const auto& row : cases) {
        EXPECT_EQ(device->command, row.command_after) << row.what;
        EXPECT_EQ(device->disconnected, row.disconnected) << row.what;
        ++device;
    }
    EXPECT_EQ(fw.calls.of("Pci.Write").size(), 2u);
}

TEST(PciDma, AMachineWithoutPciIsNoError) {
    pretend_firmware fw;
    disable_bridge_bus_mastering();
    EXPECT_EQ(fw.calls.log.size(), 1u);
}

TEST(PciDma, BridgesAreLeftAloneUnlessTheOptionIsGiven) {
    for (const auto& [options, command] : {std::pair{u"", 7}, {u"efi=disable_early_pci_dma", 3}}) {
        pretend_firmware fw(options);
        pretend_pci_device bridge(1, 0x0604, 7);
        EXPECT_EQ(fw.boot(), EFI_SUCCESS);
        EXPECT_EQ(bridge.command, command);
        // A map read before the drivers were disconnected could have a stale key, and the refused
        // exit would have to be tried again.
        EXPECT_EQ(fw.calls.of("ExitBootServices").size(), 1u);  // the map was read afterwards
    }
}

}  // namespace
