// Read from the bottom up: each routine acquires one thing and calls the one above it. None of them
// returns if the boot succeeds, so all that follows such a call is the clean-up.

#include "efi_stub/final_stage.h"

#include "decompressor/efi_handover.h"
#include "efi_stub/address.h"
#include "efi_stub/console.h"
#include "efi_stub/cpu_state.h"
#include "efi_stub/device_tree.h"
#include "efi_stub/exit_boot_services.h"
#include "efi_stub/firmware.h"
#include "efi_stub/options.h"
#include "efi_stub/pages.h"
#include "efi_stub/runtime_map.h"
#include "efi_stub/tree_source.h"

namespace {

struct boot_request {
    efi_handle image_handle;
    uint32_t image_addr;
    const char* command_line;
};

struct exit_context {
    memory_map_record* final_map;
    runtime_regions runtime;
    void* new_fdt;
};

efi_status on_final_memory_map(memory_map_record& map, void* opaque_context) {
    auto& context = *static_cast<exit_context*>(opaque_context);
    context.final_map = &map;
    const bool described = assign_runtime_virtual_addresses(map, context.runtime) &&
                           describe_memory_map(context.new_fdt, map);
    return described ? EFI_SUCCESS : EFI_LOAD_ERROR;
}

void exit_and_hand_over(const boot_request& boot, exit_context& context) {
    if (exit_boot_services_with_map(boot.image_handle, &context, on_final_memory_map) !=
        EFI_SUCCESS) {
        log_error("ERROR: Exit boot services failed.\n");
        return;
    }

    // There is no console now, and no way back.
    if (!stub_option_flags.no_vamap)
        switch_to_virtual_addresses(*context.final_map, context.runtime);
    record_cpu_state_after_exit();
    efi_stub_handover(boot.image_addr, address_of(context.new_fdt), total_size_of(context.new_fdt));
}

void boot_with_new_tree(const boot_request& boot, const tree_source& source,
                        exit_context& context) {
    log_info("Exiting boot services...\n");
    uint32_t address;
    if (alloc_pages_below(NEW_FDT_SIZE, address, UINT32_MAX) != EFI_SUCCESS) {
        log_error("ERROR: Unable to allocate memory for new device tree.\n");
        return;
    }

    context.new_fdt = pointer_to(address);
    if (build_device_tree(context.new_fdt, pointer_to(source.address), source.size,
                          boot.command_line))
        exit_and_hand_over(boot, context);
    else
        log_error("ERROR: Unable to construct new device tree.\n");
    free_pages_sized(NEW_FDT_SIZE, address);
}

void boot_with_tree_source(const boot_request& boot, const efi_loaded_image_protocol& image,
                           exit_context& context) {
    tree_source source;
    if (!choose_tree_source(image, boot.command_line, source))
        return;
    boot_with_new_tree(boot, source, context);
    release_tree_source(source);
}

efi_status boot_with_runtime_map(const boot_request& boot, const efi_loaded_image_protocol& image) {
    exit_context context = {};
    if (!stub_option_flags.no_vamap) {
        const efi_status status = alloc_runtime_map(context.runtime);
        if (status != EFI_SUCCESS) {
            log_error("ERROR: Unable to retrieve UEFI memory map.\n");
            return status;
        }
    }

    boot_with_tree_source(boot, image, context);
    if (!stub_option_flags.no_vamap)
        free_pool(context.runtime.runtime_map);
    return EFI_LOAD_ERROR;
}

}  // namespace

efi_status finish_boot_and_enter_kernel(efi_handle image_handle,
                                        const efi_loaded_image_protocol& image, uint32_t image_addr,
                                        const char* command_line) {
    const efi_status status =
        boot_with_runtime_map({image_handle, image_addr, command_line}, image);
    log_error("ERROR: Failed to update FDT and exit boot services\n");
    return status;
}
