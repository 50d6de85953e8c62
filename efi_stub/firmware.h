// The way to the firmware: its system table, and typed forms of the services that many stages use.
#pragma once

#include "efi_stub/uefi/system_table.h"

extern efi_system_table* system_table_ptr;

// A call takes less room than finding a variable from the program counter.
[[gnu::noinline]] inline efi_boot_services& boot_services() {
    return *system_table_ptr->BootServices;
}

inline efi_runtime_services& runtime_services() {
    return *system_table_ptr->RuntimeServices;
}

// Pool memory.

template <typename T>
efi_status allocate_pool(efi_memory_type type, uint32_t size, T*& block) {
    return boot_services().AllocatePool(type, size, reinterpret_cast<void**>(&block));
}

void free_pool(void* block);

// Configuration tables.

// The first table with this GUID, or null.
void* find_configuration_table(efi_guid guid);

template <typename Table>
Table* find_table() {
    return static_cast<Table*>(find_configuration_table(Table::GUID));
}

// Replaces any table of the same kind.
template <typename Table>
efi_status install_table(Table* table) {
    return boot_services().InstallConfigurationTable(&Table::GUID, table);
}

// In this order, so that the firmware never lists freed memory.
template <typename Table>
void remove_and_free_table(Table* table) {
    (void)install_table<Table>(nullptr);
    free_pool(table);
}

// Protocols.

template <typename Protocol>
efi_status locate_protocol(Protocol*& protocol) {
    return boot_services().LocateProtocol(&Protocol::GUID, nullptr,
                                          reinterpret_cast<void**>(&protocol));
}

template <typename Protocol>
efi_status handle_protocol(efi_handle handle, Protocol*& protocol) {
    return boot_services().HandleProtocol(handle, &Protocol::GUID,
                                          reinterpret_cast<void**>(&protocol));
}

// Finds the protocol on the device nearest to `path`, and moves `path` past that device.
template <typename Protocol>
efi_status protocol_on_path(const efi_device_path*& path, Protocol*& protocol) {
    efi_handle device;
    const efi_status status = boot_services().LocateDevicePath(&Protocol::GUID, &path, &device);
    return status != EFI_SUCCESS ? status : handle_protocol(device, protocol);
}

// Lists the handles that have the protocol. `size` is in bytes: the room, and then what is needed.
template <typename Protocol>
efi_status locate_handles(uint32_t& size, efi_handle* handles) {
    return boot_services().LocateHandle(ByProtocol, &Protocol::GUID, nullptr, &size, handles);
}
