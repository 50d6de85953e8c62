#include "efi_stub/volume.h"

#include <string.h>

#include <algorithm>

#include "efi_stub/console.h"
#include "efi_stub/firmware.h"
#include "lib/bytes.h"

efi_device_path_from_text_protocol* device_path_from_text_cache;

namespace {

efi_status open_root(efi_simple_file_system_protocol* fs_proto, efi_file_protocol*& root) {
    const efi_status status = fs_proto->OpenVolume(fs_proto, &root);
    if (status != EFI_SUCCESS)
        log_error("ERROR: Failed to open volume\n");
    return status;
}

// Fails unless this is a file-path node whose name fits, NUL and all.
bool copy_path_name(const efi_device_path& node, file_name& name) {
    const uint32_t length = load_le16(node.Length);
    if (node.Type != MEDIA_DEVICE_PATH || node.SubType != MEDIA_FILEPATH_DP ||
        length < sizeof(node))
        return false;

    const uint32_t size = std::min<uint32_t>(length - sizeof(node), sizeof(name));
    memcpy(name, &node + 1, size);
    for (uint32_t i = 0; i < size / sizeof(char16_t); i++) {
        if (name[i] == '\0')
            return true;
    }
    return false;
}

efi_status open_volume_on_path(const efi_device_path* path, file_name& name,
                               efi_file_protocol*& root) {
    efi_simple_file_system_protocol* fs_proto;
    if (protocol_on_path(path, fs_proto) != EFI_SUCCESS)
        return EFI_NOT_FOUND;
    if (!copy_path_name(*path, name)) {
        log_warning("WARNING: Unexpected device path node type: (%x, %x)\n", path->Type,
                    path->SubType);
        return EFI_LOAD_ERROR;
    }
    return open_root(fs_proto, root);
}

efi_status open_named_volume(file_name& name, efi_file_protocol*& root) {
    if (device_path_from_text_cache == nullptr &&
        locate_protocol(device_path_from_text_cache) != EFI_SUCCESS)
        return EFI_UNSUPPORTED;

    efi_device_path* path = device_path_from_text_cache->ConvertTextToDevicePath(name);
    if (path == nullptr)
        return EFI_NOT_FOUND;
    const efi_status status = open_volume_on_path(path, name, root);
    free_pool(path);
    return status;
}

efi_status open_own_volume(efi_handle device, efi_file_protocol*& root) {
    efi_simple_file_system_protocol* fs_proto;
    const efi_status status = handle_protocol(device, fs_proto);
    if (status != EFI_SUCCESS) {
        log_error("ERROR: Failed to handle fs_proto\n");
        return status;
    }
    return open_root(fs_proto, root);
}

}  // namespace

efi_status open_volume_of(file_name& name, efi_handle own_device, efi_file_protocol*& root) {
    efi_status status = open_named_volume(name, root);
    if (status == EFI_NOT_FOUND || status == EFI_UNSUPPORTED)
        status = open_own_volume(own_device, root);
    if (status != EFI_SUCCESS)
        return status;

    // Not before now: in a device path, '/' separates the nodes.
    for (char16_t* unit = name; *unit != '\0'; unit++) {
        if (*unit == '/')
            *unit = '\\';
    }
    return EFI_SUCCESS;
}
