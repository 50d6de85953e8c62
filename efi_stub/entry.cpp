// The way in from UEFI firmware.
//
// The stub runs wherever the firmware has put it and nothing relocates it, so none of its variables
// may start out holding an address. The link fails if one does.

#include "efi_stub/entry.h"

#include "efi_stub/boot_sequence.h"
#include "efi_stub/command_line.h"
#include "efi_stub/console.h"
#include "efi_stub/firmware.h"
#include "efi_stub/kernel_placement.h"
#include "efi_stub/options.h"
#include "efi_stub/pages.h"
#include "lib/stack_guard.h"

namespace {

efi_status load_boot_arguments(const efi_loaded_image_protocol& image, const char*& command_line) {
    uint32_t size = 0;
    char* line = convert_load_options(image, size);
    if (line == nullptr) {
        log_error("ERROR: getting command line via LOADED_IMAGE_PROTOCOL\n");
        return EFI_OUT_OF_RESOURCES;
    }

    efi_status status = *line == '\0' ? parse_options(builtin_command_line) : EFI_SUCCESS;
    if (status == EFI_SUCCESS)
        status = parse_options(line);
    if (status != EFI_SUCCESS) {
        log_error("ERROR: Failed to parse options\n");
        free_pool(line);
        return status;
    }
    command_line = line;
    return EFI_SUCCESS;
}

}  // namespace

efi_status uefi_image_entry(efi_handle image_handle, efi_system_table* system_table) {
    system_table_ptr = system_table;
    if (system_table->Hdr.Signature != EFI_SYSTEM_TABLE_SIGNATURE)
        return EFI_INVALID_PARAMETER;
    set_stack_guard_slot();

    efi_loaded_image_protocol* image;
    efi_status status = handle_protocol(image_handle, image);
    if (status != EFI_SUCCESS) {
        log_error("ERROR: Failed to get loaded image protocol\n");
        return status;
    }

    const char* command_line = nullptr;
    status = load_boot_arguments(*image, command_line);
    if (status != EFI_SUCCESS)
        return status;
    log_info("Booting Korvu Kernel...\n");

    kernel_placement kernel = {};
    status = place_kernel_image(kernel);
    if (status != EFI_SUCCESS) {
        log_error("ERROR: Failed to relocate kernel\n");
        return status;
    }

    status = stub_boot_sequence(image_handle, *image, kernel.image_addr, command_line);
    free_pages_sized(kernel.image_size, kernel.image_addr);
    free_pages_sized(kernel.reserve_size, kernel.reserve_addr);
    return status;
}
