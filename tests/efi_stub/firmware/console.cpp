/*
 * Plays the screen, the keyboard and the timers behind the stub's waits for a key. The constructor
 * puts plain functions into the system table and the boot services, and these find their state
 * through the global `firmware`. Text piles up in `pieces`, from which text() and messages() build
 * what a test reads. No time passes: a wait is decided at once by whether `pressed_key` is set or
 * a listed event is an open timer.
 */
#include <algorithm>

#include "tests/efi_stub/firmware/firmware.h"

namespace {

// Even a write that fails is kept, so that tests see all that the stub had to say.
efi_status output_string(efi_simple_text_output_protocol* /*self*/, const char16_t* text) {
    firmware->console.pieces.emplace_back(text);
    return begin_call("OutputString");
}

efi_status read_key_stroke(efi_simple_text_input_protocol* /*self*/, efi_input_key* key) {
    if (const efi_status error = begin_call("ReadKeyStroke"))
        return error;
    // Taking the key empties the slot, so a second read answers EFI_NOT_READY. An injected failure
    // returns before this and leaves the key waiting.
    const auto pressed = std::exchange(firmware->console.pressed_key, {});
    if (!pressed)
        return EFI_NOT_READY;
    *key = {0, *pressed};
    return EFI_SUCCESS;
}

efi_status create_event(uint32_t type, uint32_t tpl, void* notify, void* context,
                        efi_event* event) {
    if (const efi_status error = begin_call("CreateEvent"))
        return error;
    if (type != 0x80000000 || tpl != 0 || notify != nullptr || context != nullptr)
        return object("this is no plain timer");
    *event = pointer_to(firmware->memory.place({}));
    firmware->console.timers.insert(*event);
    return EFI_SUCCESS;
}

efi_status set_timer(efi_event timer, efi_timer_delay how, uint64_t time) {
    // The time goes in as text because begin() writes numbers in hexadecimal: 50 is logged as
    // "SetTimer 50", not "SetTimer 32".
    if (const efi_status error = begin_call("SetTimer", std::to_string(time)))
        return error;
    EXPECT_EQ(how, 2u);
    return firmware->console.timers.contains(timer) ? EFI_SUCCESS : object("this is no timer");
}

efi_status wait_for_event(uint32_t count, const efi_event* events, uint32_t* signalled) {
    if (const efi_status error = begin_call("WaitForEvent"))
        return error;
    const pretend_console& console = firmware->console;
    // With a key pressed only the key's event counts, otherwise the first open timer. Given {key,
    // timer} and no key, the index is 1. If nothing matches, it equals `count`, and the wait fails
    // the test.
    const efi_event* first = std::find_if(events, events + count, [&](efi_event event) {
        return console.pressed_key ? event == console.input.WaitForKey
                                   : console.timers.contains(event);
    });
    *signalled = first - events;
    return *signalled < count ? EFI_SUCCESS : object("this misses the key, or never ends");
}

efi_status close_event(efi_event timer) {
    const efi_status status = begin_call("CloseEvent");
    return firmware->console.timers.erase(timer) != 0 ? status : object("this is no timer");
}

efi_status stall(uint32_t microseconds) {
    return begin_call("Stall", std::to_string(microseconds));
}

}  // namespace

pretend_console::pretend_console(efi_system_table& system) {
    output.OutputString = output_string;
    input.ReadKeyStroke = read_key_stroke;
    // Serves as a distinct address by which to know the event; nothing here reads through it.
    input.WaitForKey = &pressed_key;
    system.ConOut = &output;
    system.ConIn = &input;

    efi_boot_services& services = *system.BootServices;
    services.CreateEvent = create_event;
    services.SetTimer = set_timer;
    services.WaitForEvent = wait_for_event;
    services.CloseEvent = close_event;
    services.Stall = stall;
}

pretend_console::~pretend_console() {
    EXPECT_TRUE(timers.empty()) << "a timer was left open";
}

std::string pretend_console::text() const {
    std::string all;
    for (const std::u16string& piece : pieces)
        all += ascii(piece);
    std::erase(all, '\r');
    return all;
}

std::string pretend_console::messages() const {
    constexpr std::string_view NAME = "EFI stub: ";
    std::string all = text();
    for (size_t at; (at = all.find(NAME)) != std::string::npos;)
        all.erase(at, NAME.size());
    return all;
}
