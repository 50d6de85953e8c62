/*
 * A PCI device whose command register keeps what the stub wrote, for a test to read.
 */
#pragma once

#include "efi_stub/uefi/pci_io.h"
#include "tests/efi_stub/firmware/firmware.h"

struct pretend_pci_device : efi_pci_io_protocol {
    pretend_pci_device(uint32_t on_bus, uint16_t of_class, uint16_t first_command);

    uint32_t bus;
    uint16_t device_class;
    uint16_t command;
    bool disconnected = false;
};
