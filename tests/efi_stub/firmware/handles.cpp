/*
 * Looks up protocols on a list of handles, each with a map from GUID text to a bare pointer.
 * handles_with() does the search for the Locate services, while HandleProtocol goes straight to
 * the handle it is given. Results come in the order of the list, which settles ties. Nothing here
 * owns a protocol, so whoever adds one must keep it alive.
 */
#include <algorithm>

#include "tests/efi_stub/firmware/firmware.h"

namespace {

std::vector<pretend_handle*> handles_with(const efi_guid* guid) {
    std::vector<pretend_handle*> found;
    for (pretend_handle& handle : firmware->handles.all) {
        if (handle.protocols.contains(guid_text(guid)))
            found.push_back(&handle);
    }
    return found;
}

efi_status handle_protocol(efi_handle handle, const efi_guid* guid, void** interface) {
    if (const efi_status error = begin_call("HandleProtocol", guid_text(guid)))
        return error;
    const auto& protocols = static_cast<pretend_handle*>(handle)->protocols;
    if (!protocols.contains(guid_text(guid)))
        return EFI_UNSUPPORTED;
    *interface = protocols.at(guid_text(guid));
    return EFI_SUCCESS;
}

efi_status locate_protocol(const efi_guid* guid, void* registration, void** interface) {
    if (const efi_status error = begin_call("LocateProtocol", guid_text(guid)))
        return error;
    EXPECT_EQ(registration, nullptr);
    // When no handle has it, the caller's pointer is cleared as well.
    const auto found = handles_with(guid);
    *interface = found.empty() ? nullptr : found[0]->protocols.at(guid_text(guid));
    return found.empty() ? EFI_NOT_FOUND : EFI_SUCCESS;
}

efi_status locate_handle(efi_locate_search_type how, const efi_guid* guid, void* /*key*/,
                         uint32_t* size, efi_handle* handles) {
    if (const efi_status error = begin_call("LocateHandle", guid_text(guid)))
        return error;
    EXPECT_EQ(how, 2u);
    bytes list;
    for (pretend_handle* handle : handles_with(guid))
        list += le64(reinterpret_cast<uintptr_t>(handle));
    // The size is in bytes, 8 for each handle, so three handles need 24. With no handle it is left
    // as it was.
    return list.empty() ? EFI_NOT_FOUND : deliver(list, size, handles);
}

efi_status locate_device_path(const efi_guid* guid, const efi_device_path** path,
                              efi_handle* device) {
    if (const efi_status error = begin_call("LocateDevicePath", guid_text(guid)))
        return error;
    const auto* start = reinterpret_cast<const char*>(*path);
    for (pretend_handle* handle : handles_with(guid)) {
        // Reads no further than the first difference: the path may be the shorter.
        const auto [own, rest] = std::mismatch(handle->path.begin(), handle->path.end(), start);
        // A handle matches if its whole path opens the one given, and the first such handle is
        // taken, not the longest match. An own path of 13 bytes moves *path on by 13; an empty one
        // matches at once and moves nothing.
        if (own == handle->path.end()) {
            *path = reinterpret_cast<const efi_device_path*>(rest);
            *device = handle;
            return EFI_SUCCESS;
        }
    }
    return EFI_NOT_FOUND;
}

}  // namespace

pretend_handles::pretend_handles(efi_boot_services& services) {
    services.HandleProtocol = handle_protocol;
    services.LocateProtocol = locate_protocol;
    services.LocateHandle = locate_handle;
    services.LocateDevicePath = locate_device_path;
}

pretend_handle& pretend_handles::add(const char* guid, void* protocol, const bytes& path) {
    all.push_back({{{guid, protocol}}, path});
    // A std::list keeps its elements in place, so this reference stays good when more handles are
    // added.
    return all.back();
}

bytes path_node(uint8_t type, uint8_t subtype, const bytes& data) {
    // Little-endian order puts the type before the subtype, and the length counts the 4-byte
    // header: END_NODE is 7f ff 04 00.
    return le16(subtype << 8 | type) + le16(4 + data.size()) + data;
}
