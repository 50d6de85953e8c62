#include "efi_stub/boot_sequence.h"

#include "efi_stub/cpu_state.h"
#include "efi_stub/final_stage.h"
#include "efi_stub/firmware.h"
#include "efi_stub/graphics/framebuffer.h"
#include "efi_stub/initrd.h"
#include "efi_stub/memreserve.h"
#include "efi_stub/options.h"
#include "efi_stub/random_seed.h"
#include "efi_stub/tpm_event_log.h"
#include "lib/arithmetic.h"

namespace {

// The kernel can reach a RAM disk that ends within this distance of the 4 MiB boundary below it.
constexpr uint32_t INITRD_REACH = 0x20000000;
constexpr uint32_t INITRD_REACH_ALIGNMENT = 0x400000;

uint32_t initrd_limit(uint32_t image_addr) {
    return saturating_add(round_down(image_addr, INITRD_REACH_ALIGNMENT), INITRD_REACH);
}

// Returns the installed record, or null if there is no screen that a kernel could draw on.
screen_record* set_up_screen() {
    uint32_t size = 0;
    if (locate_handles<efi_graphics_output_protocol>(size, nullptr) != EFI_BUFFER_TOO_SMALL)
        return nullptr;

    screen_record* record = install_screen_record_entry();
    if (record != nullptr && configure_framebuffer(*record, size) != EFI_SUCCESS) {
        remove_screen_record(record);
        return nullptr;
    }
    return record;
}

void apply_runtime_properties() {
    const auto* properties = find_table<efi_rt_properties_table>();
    if (properties != nullptr &&
        (properties->RuntimeServicesSupported & EFI_RT_SUPPORTED_SET_VIRTUAL_ADDRESS_MAP) == 0)
        stub_option_flags.no_vamap = true;
}

}  // namespace

efi_status stub_boot_sequence(efi_handle image_handle, const efi_loaded_image_protocol& image,
                              uint32_t image_addr, const char* command_line) {
    efi_status status = publish_cpu_state();
    if (status != EFI_SUCCESS)
        return status;

    // The kernel can do without any of these, so the boot goes on whatever comes of them.
    screen_record* screen = set_up_screen();
    install_tpm_event_log_table();
    (void)load_initrd(&image, UINT32_MAX, initrd_limit(image_addr), nullptr);
    (void)install_random_seed_table();
    apply_runtime_properties();
    install_memreserve_table();

    status = finish_boot_and_enter_kernel(image_handle, image, image_addr, command_line);
    remove_screen_record(screen);
    return status;
}
