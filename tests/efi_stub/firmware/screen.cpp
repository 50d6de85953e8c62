/*
 * Implements a graphics output over a list of modes. QueryMode gives a pool copy of a mode for the
 * caller to free, while SetMode changes the state that the protocol itself points to.
 */
#include "tests/efi_stub/firmware/screen.h"

namespace {

efi_status query_mode(efi_graphics_output_protocol* self, uint32_t number, uint32_t* size,
                      screen_mode** info) {
    if (const efi_status error = begin_call("QueryMode", number))
        return error;
    const screen_mode& found = static_cast<pretend_screen*>(self)->modes.at(number);
    *size = sizeof(found);
    *info = pointer_to<screen_mode>(
        firmware->memory.place_in_pool({reinterpret_cast<const char*>(&found), sizeof(found)}));
    return EFI_SUCCESS;
}

efi_status set_mode(efi_graphics_output_protocol* self, uint32_t number) {
    if (const efi_status error = begin_call("SetMode", number))
        return error;
    auto& screen = *static_cast<pretend_screen*>(self);
    screen.state.Mode = number;
    // This points into the vector, so modes must not be resized later.
    screen.state.Info = &screen.modes.at(number);
    return EFI_SUCCESS;
}

}  // namespace

// The base only takes the address of state, which is not built yet. The modes must be declared
// before state, which uses their number and an element.
pretend_screen::pretend_screen(std::vector<screen_mode> offered, uint32_t current)
    : efi_graphics_output_protocol{query_mode, set_mode, nullptr, &state},
      modes(std::move(offered)),
      state{static_cast<uint32_t>(modes.size()), current, &modes.at(current), 36, 0x90000000},
      handle(firmware->handles.add(guid::GRAPHICS_OUTPUT, this)) {}

void pretend_screen::make_console() {
    handle.protocols[guid::CONSOLE_OUT_DEVICE] = nullptr;
}
