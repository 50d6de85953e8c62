#include "efi_stub/graphics/key_wait.h"

#include <array>

#include "efi_stub/firmware.h"

namespace {

constexpr uint64_t TIMER_UNITS_PER_MICROSECOND = 10;

efi_status wait_with_timer(efi_simple_text_input_protocol* input, efi_event timer,
                           uint32_t microseconds, efi_input_key& key) {
    efi_status status =
        boot_services().SetTimer(timer, TimerRelative, microseconds * TIMER_UNITS_PER_MICROSECOND);
    if (status != EFI_SUCCESS)
        return status;

    const efi_event events[] = {input->WaitForKey, timer};
    uint32_t signalled;
    status = boot_services().WaitForEvent(std::size(events), events, &signalled);
    if (status != EFI_SUCCESS)
        return status;
    return signalled == 0 ? input->ReadKeyStroke(input, &key) : EFI_TIMEOUT;
}

}  // namespace

efi_status wait_for_key(uint32_t microseconds, efi_input_key& key) {
    efi_simple_text_input_protocol* input = system_table_ptr->ConIn;
    if (input == nullptr)
        return EFI_UNSUPPORTED;

    efi_event timer;
    efi_status status = boot_services().CreateEvent(EVT_TIMER, 0, nullptr, nullptr, &timer);
    if (status != EFI_SUCCESS)
        return status;
    status = wait_with_timer(input, timer, microseconds, key);
    (void)boot_services().CloseEvent(timer);
    return status;
}
