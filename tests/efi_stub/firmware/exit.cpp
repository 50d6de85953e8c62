/*
 * Models the way out of the boot services. check_allowed, a hook run before each call, moves
 * `state` on and objects to calls that do not fit it, while exit_boot_services decides by the map
 * key whether the stub gets through. A refusal leaves room for a new map and another attempt; any
 * other call ends that.
 */
#include "tests/efi_stub/firmware/firmware.h"

namespace {

// UEFI promises less than this after a refused exit, but a stub that cannot boot has nothing to
// lose by trying to say so.
bool is_clean_up(const std::string& call) {
    return opens_with(call, "OutputString") || opens_with(call, "FreePool") ||
           opens_with(call, "FreePages") || opens_with(call, "InstallConfigurationTable");
}

efi_status check_allowed(const std::string& call) {
    auto& state = firmware->exit.state;
    const bool is_retry = call == "GetMemoryMap" || call == "ExitBootServices";
    if (state == pretend_exit::REFUSED && !is_retry)
        state = pretend_exit::GIVEN_UP;

    if (state == pretend_exit::GIVEN_UP && !is_clean_up(call))
        return object("forbidden after a refused exit");
    // Both directions are checked: before the exit SetVirtualAddressMap is wrong, and after it
    // everything else is.
    if ((state == pretend_exit::DONE) != (call == "SetVirtualAddressMap"))
        return object("this is on the wrong side of the exit");
    return EFI_SUCCESS;
}

efi_status exit_boot_services(efi_handle image, uint32_t map_key) {
    // Hooks run in here, before the keys are compared, so one that changes the map makes this very
    // attempt fail.
    const efi_status error = begin_call("ExitBootServices");
    EXPECT_EQ(image, firmware->image_handle);
    const bool accepted = error == EFI_SUCCESS && map_key == firmware->memory.map_key;
    firmware->exit.state = accepted ? pretend_exit::DONE : pretend_exit::REFUSED;
    return accepted || error != EFI_SUCCESS ? error : EFI_INVALID_PARAMETER;
}

efi_status set_virtual_address_map(uint32_t size, uint32_t descriptor_size, uint32_t version,
                                   void* map) {
    EXPECT_EQ(descriptor_size, DESCRIPTOR_SIZE);
    EXPECT_EQ(version, DESCRIPTOR_VERSION);
    firmware->exit.virtual_map_address = address_of(map);
    firmware->exit.virtual_map = bytes_at(address_of(map), size);
    return begin_call("SetVirtualAddressMap");
}

}  // namespace

pretend_exit::pretend_exit(efi_system_table& system, pretend_calls& calls) {
    system.BootServices->ExitBootServices = exit_boot_services;
    system.RuntimeServices->SetVirtualAddressMap = set_virtual_address_map;
    calls.hooks.emplace_back(check_allowed);
}

void pretend_exit::spoil_key(size_t nth) {
    firmware->calls.before("ExitBootServices", nth, [=] {
        // The region for attempt 2 starts at 0x60200000, so spoiling several attempts adds a
        // different one each time. Returning success leaves it to the service itself to refuse the
        // stale key.
        firmware->memory.regions.push_back(runtime_region(0x60000000 + nth * MIB, 1));
        firmware->memory.map_key++;
        return EFI_SUCCESS;
    });
}
