// The screen's text, the keyboard, and the events and delays that go with waiting for it.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "efi_stub/uefi/system_table.h"

struct pretend_console {
    explicit pretend_console(efi_system_table& system);
    ~pretend_console();

    std::vector<std::u16string> pieces;  // one for each OutputString

    // All that was written, without carriage returns.
    std::string text() const;

    // The same without the stub's name in front of each message.
    std::string messages() const;

    std::optional<char16_t> pressed_key;

    efi_simple_text_output_protocol output = {};
    efi_simple_text_input_protocol input = {};
    std::set<efi_event> timers;
};
