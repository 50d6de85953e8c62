/*
 * Serves files from memory through a volume, a parser of path text and a loader of a RAM disk.
 * Each derives from the protocol struct that the stub sees, so a service casts `self` back to
 * reach its state; convert_text gets no `self` and uses the global `path_parser`. OpenVolume and
 * Open hand out open_file objects that Close deletes, and the volume counts them. A
 * pretend_firmware must exist before the parser or the loader, whose constructors register with
 * it.
 */
#include "tests/efi_stub/firmware/files.h"

namespace {

// Lives on the host's heap, where ASan sees any use after Close.
struct open_file : efi_file_protocol {
    pretend_volume& volume;
    std::string name;
    size_t position = 0;
    bool at_end = false;
};

efi_file_protocol* make_open_file(pretend_volume& volume, const std::string& name);

efi_status open(efi_file_protocol* root, efi_file_protocol** file, const char16_t* name,
                uint64_t mode, uint64_t attributes) {
    if (const efi_status error = begin_call("Open", ascii(name)))
        return error;
    if (mode != 1 || attributes != 0)
        return object("the stub may only read files");
    pretend_volume& volume = static_cast<open_file*>(root)->volume;
    if (!volume.files.contains(ascii(name)))
        return EFI_NOT_FOUND;
    *file = make_open_file(volume, ascii(name));
    return EFI_SUCCESS;
}

efi_status close(efi_file_protocol* self) {
    auto* file = static_cast<open_file*>(self);
    file->volume.open_files--;
    delete file;
    return begin_call("Close");
}

efi_status read(efi_file_protocol* self, uint32_t* size, void* buffer) {
    if (const efi_status error = begin_call("Read"))
        return error;
    auto& file = *static_cast<open_file*>(self);
    const pretend_volume& volume = file.volume;
    // A 10-byte file with a longest_read of 4 comes as 4, 4 and 2 bytes, then as an empty piece.
    // `position` stops at the file's size, where substr() still gives an empty string and does not
    // throw.
    const bytes piece =
        volume.files.at(file.name).substr(file.position, std::min(*size, volume.longest_read));
    if (piece.empty() && std::exchange(file.at_end, true))
        return object("the end of this file has been reported before");
    file.position += piece.size();
    // deliver() sets the size to that of the piece, and the surplus goes on top: 4 bytes with a
    // surplus of 3 are reported as 7.
    const efi_status status = deliver(piece, size, buffer);
    *size += volume.read_surplus;
    return status;
}

efi_status get_info(efi_file_protocol* self, const efi_guid* kind, uint32_t* size, void* buffer) {
    if (const efi_status error = begin_call("GetInfo"))
        return error;
    EXPECT_EQ(guid_text(kind), guid::FILE_INFO);
    const auto& file = *static_cast<open_file*>(self);
    const pretend_volume& volume = file.volume;
    const uint64_t file_size = volume.claimed_sizes.contains(file.name)
                                   ? volume.claimed_sizes.at(file.name)
                                   : volume.files.at(file.name).size();
    // The fixed part is 8 + 8 + 64 = 80 bytes, and the name follows with its two-byte NUL, so
    // "a.b" makes 80 + 8 = 88.
    const bytes name = utf16(std::u16string(file.name.begin(), file.name.end())) + zeros(2);
    return deliver(le64(80 + name.size()) + le64(file_size) + zeros(64) + name, size, buffer);
}

efi_file_protocol* make_open_file(pretend_volume& volume, const std::string& name) {
    auto* file = new open_file{{}, volume, name};
    file->Open = open;
    file->Close = close;
    file->Read = read;
    file->GetInfo = get_info;
    volume.open_files++;
    return file;
}

// The root counts as an open file too, and must be closed before the volume goes.
efi_status open_volume(efi_simple_file_system_protocol* self, efi_file_protocol** root) {
    if (const efi_status error = begin_call("OpenVolume"))
        return error;
    *root = make_open_file(*static_cast<pretend_volume*>(self), "\\");
    return EFI_SUCCESS;
}

// This one service is not told whose it is.
const pretend_path_parser* path_parser;

efi_device_path* convert_text(const char16_t* text) {
    if (begin_call("ConvertTextToDevicePath", ascii(text)) != EFI_SUCCESS)
        return nullptr;
    const auto known = path_parser->paths.find(ascii(text));
    const bytes path = known != path_parser->paths.end() ? known->second : file_node(text);
    // The result is a pool block, so the caller has to free it or loose_pool() will list it.
    return pointer_to<efi_device_path>(firmware->memory.place_in_pool(path + END_NODE));
}

efi_status load_file(efi_load_file2_protocol* self, const efi_device_path* path, bool boot_policy,
                     uint32_t* size, void* buffer) {
    if (const efi_status error = begin_call("LoadFile"))
        return error;
    if (boot_policy || bytes(reinterpret_cast<const char*>(path), 4) != END_NODE)
        return object("this asks for something other than the RAM disk");

    const auto& loader = *static_cast<pretend_initrd_loader*>(self);
    // deliver() checks the room against the true content. The size it leaves is then replaced, so
    // a test can make the two calls disagree.
    const efi_status status = deliver(loader.content, size, buffer);
    *size = buffer == nullptr ? loader.announced_size : loader.reported_size;
    return status;
}

}  // namespace

pretend_volume::pretend_volume(std::map<std::string, bytes> contents, pretend_handle& handle)
    : efi_simple_file_system_protocol{0x10000, open_volume}, files(std::move(contents)) {
    // Of odd length, so that the node behind it is not aligned.
    path = path_node(1, 4, le64(reinterpret_cast<uintptr_t>(&handle)) + zeros(1));
    handle.path = path;
    // The handle keeps a bare pointer, so the volume must stay where it is for as long as the stub
    // may look it up.
    handle.protocols[guid::FILE_SYSTEM] = this;
}

pretend_volume::~pretend_volume() {
    EXPECT_EQ(open_files, 0);
}

pretend_path_parser::pretend_path_parser()
    : efi_device_path_from_text_protocol{nullptr, convert_text} {
    path_parser = this;
    firmware->handles.add(guid::DEVICE_PATH_FROM_TEXT, this);
}

bytes file_node(std::u16string_view name) {
    return path_node(4, 4, utf16(name) + zeros(2));
}

pretend_initrd_loader::pretend_initrd_loader(const bytes& disk)
    : efi_load_file2_protocol{load_file},
      content(disk),
      announced_size(disk.size()),
      reported_size(disk.size()) {
    // The path is what LocateDevicePath compares, so a stub that asks with another GUID in its
    // node does not find the loader.
    firmware->handles.add(guid::LOAD_FILE2, this, path_node(4, 3, guid_bytes(guid::INITRD)));
}
