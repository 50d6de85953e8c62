#include "efi_stub/tree_source.h"

#include <libfdt.h>
#include <string.h>

#include "efi_stub/address.h"
#include "efi_stub/console.h"
#include "efi_stub/device_tree.h"
#include "efi_stub/firmware.h"
#include "efi_stub/option_files.h"
#include "efi_stub/pages.h"
#include "efi_stub/secure_boot.h"

namespace {

constexpr char16_t DTB_OPTION[] = u"dtb=";

// Gives EFI_NOT_READY if there is no file to use.
efi_status load_tree_file(const efi_loaded_image_protocol& image, const char* command_line,
                          tree_source& source) {
    // No signature covers the file, and a tree can make a kernel do anything.
    if (query_secure_boot_state() != SECURE_BOOT_DISABLED) {
        if (strstr(command_line, "dtb=") != nullptr)
            log_error("ERROR: Ignoring DTB from command line.\n");
        return EFI_NOT_READY;
    }
    return load_option_files(image, DTB_OPTION, sizeof(DTB_OPTION) - sizeof(char16_t), UINT32_MAX,
                             UINT32_MAX, &source.address, &source.size);
}

const void* find_firmware_fdt(uint32_t& size) {
    const void* tree = find_configuration_table(EFI_DTB_TABLE_GUID);
    if (tree == nullptr)
        return nullptr;
    if (fdt_check_header(tree) != 0) {
        log_error("ERROR: Invalid header detected on UEFI supplied FDT, ignoring ...\n");
        return nullptr;
    }
    size = total_size_of(tree);
    return tree;
}

}  // namespace

bool choose_tree_source(const efi_loaded_image_protocol& image, const char* command_line,
                        tree_source& source) {
    source = {};
    const efi_status status = load_tree_file(image, command_line, source);
    if (status == EFI_SUCCESS) {
        source.from_file = true;
        log_info("Using DTB from command line\n");
    } else if (status != EFI_NOT_READY) {
        log_error("ERROR: Failed to load device tree!\n");
        return false;
    } else if (const void* tree = find_firmware_fdt(source.size)) {
        source.address = address_of(tree);
        log_info("Using DTB from configuration table\n");
    } else {
        log_info("Generating empty DTB\n");
    }
    return true;
}

void release_tree_source(const tree_source& source) {
    if (source.from_file)
        free_pages_sized(source.size, source.address);
}
