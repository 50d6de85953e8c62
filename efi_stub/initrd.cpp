#include "efi_stub/initrd.h"

#include "efi_stub/address.h"
#include "efi_stub/console.h"
#include "efi_stub/firmware.h"
#include "efi_stub/option_files.h"
#include "efi_stub/options.h"
#include "efi_stub/pages.h"
#include "efi_stub/tpm_measure.h"
#include "efi_stub/uefi/load_file2.h"

namespace {

constexpr char16_t INITRD_OPTION[] = u"initrd=";

constexpr struct {
    efi_device_path vendor_node = {MEDIA_DEVICE_PATH, MEDIA_VENDOR_DP, {4 + sizeof(efi_guid), 0}};
    efi_guid vendor = KORVU_EFI_INITRD_MEDIA_GUID;
    efi_device_path end_node = {END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, {4, 0}};
} INITRD_DEVICE_PATH;
static_assert(sizeof(INITRD_DEVICE_PATH) == 24);

struct ram_disk {
    uint32_t base;
    uint32_t size;
    uint32_t allocated;  // LoadFile may deliver less than it announced
};

efi_status load_from_device_path(uint32_t limit, ram_disk& disk) {
    const efi_device_path* path = &INITRD_DEVICE_PATH.vendor_node;
    efi_load_file2_protocol* loader;
    efi_status status = protocol_on_path(path, loader);
    if (status != EFI_SUCCESS)
        return status;

    uint32_t size = 0;
    if (loader->LoadFile(loader, path, false, &size, nullptr) != EFI_BUFFER_TOO_SMALL)
        return EFI_LOAD_ERROR;
    status = alloc_pages_below(size, disk.base, limit);
    if (status != EFI_SUCCESS)
        return status;
    disk.allocated = size;

    status = loader->LoadFile(loader, path, false, &size, pointer_to(disk.base));
    if (status != EFI_SUCCESS || size > disk.allocated)
        return EFI_LOAD_ERROR;
    disk.size = size;
    log_info("Loaded initrd from KORVU_EFI_INITRD_MEDIA_GUID device path\n");

    if (size != 0 && measure_tagged_event(disk.base, size, TAGGED_EVENT_INITRD) == EFI_SUCCESS)
        log_info("Measured initrd data into PCR 9\n");
    return EFI_SUCCESS;
}

efi_status publish(const ram_disk& disk, initrd_table** published) {
    initrd_table* table;
    efi_status status = allocate_pool(EfiLoaderData, sizeof(*table), table);
    if (status != EFI_SUCCESS)
        return status;

    *table = {disk.base, disk.size};
    status = install_table(table);
    if (status != EFI_SUCCESS)
        free_pool(table);
    else if (published != nullptr)
        *published = table;
    return status;
}

}  // namespace

efi_status load_initrd(const efi_loaded_image_protocol* image, uint32_t soft_limit,
                       uint32_t hard_limit, initrd_table** table) {
    if (stub_option_flags.no_initrd)
        return EFI_SUCCESS;

    ram_disk disk = {};
    efi_status status = load_from_device_path(hard_limit, disk);
    if (status == EFI_NOT_FOUND) {
        if (image == nullptr)
            return EFI_SUCCESS;
        status = load_option_files(*image, INITRD_OPTION, sizeof(INITRD_OPTION) - sizeof(char16_t),
                                   soft_limit, hard_limit, &disk.base, &disk.size);
        // No file is named, or the image came from somewhere that has no files.
        if (status == EFI_NOT_READY || status == EFI_UNSUPPORTED)
            return EFI_SUCCESS;
        if (status == EFI_SUCCESS)
            log_info("Loaded initrd from command line option\n");
        disk.allocated = disk.size;
    }

    if (status == EFI_SUCCESS)
        status = publish(disk, table);
    if (status != EFI_SUCCESS) {
        free_pages_sized(disk.allocated, disk.base);
        log_error("ERROR: Failed to load initrd: 0x%lx\n", status);
    }
    return status;
}
