/*
 * Pretends to be PCI devices, with their configuration registers, their location and the
 * disconnecting of their drivers. Each call passes begin_call first, which can make it fail before
 * anything changes. The functions get the protocol pointer and cast it down to the
 * pretend_pci_device derived from it. The order matters across all devices: every disconnect must
 * come before the first Pci.Write.
 */
#include "tests/efi_stub/firmware/pci.h"

namespace {

efi_status read_config(efi_pci_io_protocol* self, efi_pci_io_width width, uint32_t offset,
                       uint32_t count, void* buffer) {
    if (const efi_status error = begin_call("Pci.Read"))
        return error;
    // One access of width 1 moves a single uint16_t, so the caller's buffer needs two bytes.
    if (width != 1 || count != 1 || (offset != 0x04 && offset != 0x0a))
        return object("this is neither the command register nor the class");
    const auto& device = *static_cast<pretend_pci_device*>(self);
    *static_cast<uint16_t*>(buffer) = offset == 0x04 ? device.command : device.device_class;
    return EFI_SUCCESS;
}

efi_status write_config(efi_pci_io_protocol* self, efi_pci_io_width width, uint32_t offset,
                        uint32_t count, void* buffer) {
    if (const efi_status error = begin_call("Pci.Write"))
        return error;
    if (width != 1 || count != 1 || offset != 0x04)
        return object("this is not the command register");
    static_cast<pretend_pci_device*>(self)->command = *static_cast<uint16_t*>(buffer);
    return EFI_SUCCESS;
}

// Segment, device and function are 1 for all, so only the bus tells devices apart.
efi_status get_location(efi_pci_io_protocol* self, uint32_t* segment, uint32_t* bus,
                        uint32_t* device, uint32_t* function) {
    if (const efi_status error = begin_call("GetLocation"))
        return error;
    *segment = *device = *function = 1;
    *bus = static_cast<pretend_pci_device*>(self)->bus;
    return EFI_SUCCESS;
}

efi_status disconnect_controller(efi_handle handle, efi_handle driver, efi_handle child) {
    if (const efi_status error = begin_call("DisconnectController"))
        return error;
    EXPECT_TRUE(driver == nullptr && child == nullptr);
    // The log is shared by all devices, so a write to one of them bars the disconnecting of
    // another.
    if (!firmware->calls.of("Pci.Write").empty())
        return object("a driver may need DMA to stop, and a bridge has been shut");
    // at() throws for a handle without PCI_IO.
    void* device = static_cast<pretend_handle*>(handle)->protocols.at(guid::PCI_IO);
    static_cast<pretend_pci_device*>(device)->disconnected = true;
    firmware->memory.map_key++;  // the driver frees its buffers
    return EFI_SUCCESS;
}

}  // namespace

// The base is cleared first, so what is not set here stays null. Each device sets the same
// DisconnectController again, which does no harm.
pretend_pci_device::pretend_pci_device(uint32_t on_bus, uint16_t of_class, uint16_t first_command)
    : efi_pci_io_protocol{}, bus(on_bus), device_class(of_class), command(first_command) {
    Pci = {read_config, write_config};
    GetLocation = get_location;
    firmware->boot_services.DisconnectController = disconnect_controller;
    firmware->handles.add(guid::PCI_IO, this);
}
