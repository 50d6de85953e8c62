#include <stdint.h>

// The PE entry point. Booting under UEFI is yet to come.
extern "C" uint32_t uefi_image_entry(void* /*image_handle*/, void* /*system_table*/) {
    constexpr uint32_t EFI_UNSUPPORTED = 0x80000003;
    return EFI_UNSUPPORTED;
}
