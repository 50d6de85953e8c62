// The devices from which files come.
#pragma once

#include "efi_stub/uefi/file_system.h"
#include "efi_stub/uefi/load_file2.h"
#include "tests/efi_stub/firmware/firmware.h"

struct pretend_volume : efi_simple_file_system_protocol {
    // The image was loaded from this volume, unless it is given a handle of its own.
    explicit pretend_volume(std::map<std::string, bytes> contents,
                            pretend_handle& handle = firmware->boot_device);
    ~pretend_volume();

    std::map<std::string, bytes> files;
    bytes path;

    // Ways to be awkward.
    std::map<std::string, uint64_t> claimed_sizes;
    uint32_t longest_read = UINT32_MAX;
    uint32_t read_surplus = 0;  // reported, but not delivered

    int open_files = 0;
};

// The protocol that turns text into device paths. Like a real one, it takes text that it does not
// know for the name of a file on no device.
struct pretend_path_parser : efi_device_path_from_text_protocol {
    pretend_path_parser();

    std::map<std::string, bytes> paths;  // without their end nodes
};

bytes file_node(std::u16string_view name);

// A boot loader's offer of a RAM disk.
struct pretend_initrd_loader : efi_load_file2_protocol {
    explicit pretend_initrd_loader(const bytes& disk);

    bytes content;
    uint32_t announced_size;  // to a call without a buffer
    uint32_t reported_size;   // to one with
};
