// The kernel lies at a fixed offset from a 2 MiB boundary. UEFI cannot allocate with an alignment,
// so this takes 2 MiB too much and gives both ends back:
//
//     block     kernel_base   reserve_addr   image_addr
//     |         |             |              |
//     |<------ given back --->|<------------ the window, 32 MiB ------------>|<- given back ->|
//
// The first 12 KiB above kernel_base are never touched, so the block may as well start in them.

#include "efi_stub/kernel_placement.h"

#include "efi_stub/console.h"
#include "efi_stub/firmware.h"
#include "efi_stub/pages.h"
#include "image/layout.h"
#include "lib/arithmetic.h"

namespace {

constexpr uint32_t KERNEL_BASE_ALIGNMENT = 0x200000;
constexpr uint32_t BLOCK_SIZE = KERNEL_WINDOW_SIZE + KERNEL_BASE_ALIGNMENT;

static_assert(KERNEL_WINDOW_OFFSET + SECTION_MAP_SIZE <= KERNEL_RAM_OFFSET,
              "the section map below the kernel must lie inside the window");

void give_back(uint32_t start, uint32_t end) {
    if (start != end)
        (void)boot_services().FreePages(start, (end - start) / EFI_PAGE_SIZE);
}

}  // namespace

efi_status place_kernel_image(kernel_placement& kernel) {
    uint32_t block;
    const efi_status status = allocate_lowest_pages(BLOCK_SIZE, EFI_PAGE_SIZE, block, 0);
    if (status != EFI_SUCCESS) {
        log_error("ERROR: Unable to allocate memory for uncompressed kernel.\n");
        return status;
    }

    uint32_t kernel_base = round_down(block, KERNEL_BASE_ALIGNMENT);
    if (block > kernel_base + KERNEL_WINDOW_OFFSET) {
        kernel_base += KERNEL_BASE_ALIGNMENT;
        log_info("Free memory starts at 0x%lx, setting kernel_base to 0x%lx\n", block, kernel_base);
    }

    kernel = {
        .image_addr = kernel_base + KERNEL_RAM_OFFSET,
        .image_size = 0,
        .reserve_addr = kernel_base + KERNEL_WINDOW_OFFSET,
        .reserve_size = KERNEL_WINDOW_SIZE,
    };
    give_back(block, kernel.reserve_addr);
    give_back(kernel.reserve_addr + kernel.reserve_size, block + BLOCK_SIZE);
    log_debug("DEBUG: image addr == 0x%lx, reserve_addr == 0x%lx\n", kernel.image_addr,
              kernel.reserve_addr);
    return EFI_SUCCESS;
}
