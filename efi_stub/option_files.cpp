#include "efi_stub/option_files.h"

#include <string.h>

#include <array>

#include "efi_stub/address.h"
#include "efi_stub/console.h"
#include "efi_stub/pages.h"
#include "efi_stub/volume.h"

namespace {

// The load options that have yet to be searched.
struct option_scan {
    const char16_t* next;
    const char16_t* end;
};

// The pages that hold the files. There are none while the size is 0.
struct file_run {
    uint32_t address;
    uint32_t size;
    uint32_t soft_limit;
    uint32_t hard_limit;
};

// The place to narrow the search, for firmware that wraps the options in something else.
void adjust_load_options(const char16_t*& /*options*/, uint32_t& /*size*/) {}

// The option counts inside a longer word too, but not as the very last text.
bool skip_past_option(option_scan& scan, const char16_t* option, int32_t option_size) {
    for (const int32_t units = option_size / 2; scan.end - scan.next > units; scan.next++) {
        if (memcmp(scan.next, option, option_size) == 0) {
            scan.next += units;
            return true;
        }
    }
    return false;
}

void take_file_name(option_scan& scan, file_name& name) {
    while (scan.next != scan.end && (*scan.next == '\\' || *scan.next == '/'))
        scan.next++;

    uint32_t length = 0;
    while (scan.next != scan.end && length < std::size(name) - 1) {
        const char16_t unit = *scan.next++;
        if (unit == '\0' || unit == ' ' || unit == '\n')
            break;
        name[length++] = unit;
    }
    name[length] = '\0';
}

efi_status allocate_run(const file_run& run, uint32_t size, uint32_t& address) {
    efi_status status = EFI_OUT_OF_RESOURCES;
    if (run.soft_limit < run.hard_limit)
        status = alloc_pages_below(size, address, run.soft_limit);
    if (status == EFI_OUT_OF_RESOURCES)
        status = alloc_pages_below(size, address, run.hard_limit);
    return status;
}

// UEFI cannot extend a block, so a run that needs another page moves.
efi_status grow_run(file_run& run, uint64_t extra) {
    if (extra > LARGEST_BLOCK_SIZE - run.size)
        return EFI_OUT_OF_RESOURCES;

    const uint32_t size = run.size + extra;
    if (pages_for(size) > pages_for(run.size)) {
        uint32_t address;
        const efi_status status = allocate_run(run, size, address);
        if (status != EFI_SUCCESS)
            return status;
        if (run.size != 0)
            memcpy(pointer_to(address), pointer_to(run.address), run.size);
        free_pages_sized(run.size, run.address);
        run.address = address;
    }
    run.size = size;
    return EFI_SUCCESS;
}

efi_status read_exactly(efi_file_protocol* file, uint8_t* destination, uint32_t size) {
    while (size > 0) {
        uint32_t count = size;
        const efi_status status = file->Read(file, &count, destination);
        if (status != EFI_SUCCESS)
            return status;
        if (count == 0 || count > size)
            return EFI_LOAD_ERROR;
        destination += count;
        size -= count;
    }
    return EFI_SUCCESS;
}

efi_status append_open_file(efi_file_protocol* file, efi_file_info& info, file_run& run) {
    uint32_t info_size = sizeof(info);
    efi_status status = file->GetInfo(file, &EFI_FILE_INFO_ID, &info_size, &info);
    if (status != EFI_SUCCESS) {
        log_error("ERROR: Failed to get file info\n");
        return status;
    }

    const uint32_t offset = run.size;
    status = grow_run(run, info.FileSize);
    if (status != EFI_SUCCESS) {
        log_error("ERROR: Failed to allocate memory for files\n");
        return status;
    }

    status = read_exactly(file, pointer_to(run.address + offset), run.size - offset);
    if (status != EFI_SUCCESS)
        log_error("ERROR: Failed to read file\n");
    return status;
}

// The name comes in `info`, which then serves for the file's information.
efi_status append_file(const efi_loaded_image_protocol& image, efi_file_info& info, file_run& run) {
    efi_file_protocol* root;
    efi_status status = open_volume_of(info.FileName, image.DeviceHandle, root);
    if (status != EFI_SUCCESS)
        return status;

    efi_file_protocol* file;
    status = root->Open(root, &file, info.FileName, EFI_FILE_MODE_READ, 0);
    if (status == EFI_SUCCESS) {
        status = append_open_file(file, info, run);
        (void)file->Close(file);
    } else {
        log_error("ERROR: Failed to open file: %ls\n", info.FileName);
    }
    (void)root->Close(root);
    return status;
}

}  // namespace

efi_status load_option_files(const efi_loaded_image_protocol& image, const char16_t* option,
                             int32_t option_size, uint32_t soft_limit, uint32_t hard_limit,
                             uint32_t* address, uint32_t* size) {
    if (address == nullptr || size == nullptr)
        return EFI_INVALID_PARAMETER;

    const char16_t* options = image.LoadOptions;
    uint32_t options_size = load_options_size(image);
    adjust_load_options(options, options_size);
    option_scan scan = {options, options + options_size / sizeof(char16_t)};

    file_run run = {.address = 0, .size = 0, .soft_limit = soft_limit, .hard_limit = hard_limit};
    while (skip_past_option(scan, option, option_size)) {
        efi_file_info info;
        take_file_name(scan, info.FileName);
        const efi_status status = append_file(image, info, run);
        if (status != EFI_SUCCESS) {
            free_pages_sized(run.size, run.address);
            return status;
        }
    }
    *address = run.address;
    *size = run.size;
    return run.size != 0 ? EFI_SUCCESS : EFI_NOT_READY;
}
