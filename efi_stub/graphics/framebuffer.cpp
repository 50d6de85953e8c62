#include "efi_stub/graphics/framebuffer.h"

#include <span>

#include "efi_stub/firmware.h"
#include "efi_stub/graphics/mode_choice.h"
#include "efi_stub/graphics/modes.h"

namespace {

bool is_console(efi_handle handle) {
    void* unused;
    return boot_services().HandleProtocol(handle, &EFI_CONSOLE_OUT_DEVICE_GUID, &unused) ==
           EFI_SUCCESS;
}

// The console is the screen that the user is looking at. Failing that, the first will do.
efi_graphics_output_protocol* choose_output(std::span<efi_handle> handles) {
    efi_graphics_output_protocol* first = nullptr;
    for (efi_handle handle : handles) {
        efi_graphics_output_protocol* output;
        if (handle_protocol(handle, output) != EFI_SUCCESS || !is_usable(*output->Mode->Info))
            continue;
        if (is_console(handle))
            return output;
        if (first == nullptr)
            first = output;
    }
    return first;
}

efi_status configure_one_of(efi_handle* handles, uint32_t size, screen_record& record) {
    const efi_status status = locate_handles<efi_graphics_output_protocol>(size, handles);
    if (status != EFI_SUCCESS)
        return status;
    efi_graphics_output_protocol* output = choose_output({handles, size / sizeof(efi_handle)});
    if (output == nullptr)
        return EFI_NOT_FOUND;

    apply_video_request(*output);
    fill_screen_record(record, *output->Mode);
    return EFI_SUCCESS;
}

}  // namespace

efi_status configure_framebuffer(screen_record& record, uint32_t handle_buffer_size) {
    efi_handle* handles;
    efi_status status = allocate_pool(EfiLoaderData, handle_buffer_size, handles);
    if (status != EFI_SUCCESS)
        return status;
    status = configure_one_of(handles, handle_buffer_size, record);
    free_pool(static_cast<void*>(handles));
    return status;
}
