#pragma once

#include "efi_stub/uefi/types.h"

struct efi_input_key {
    uint16_t ScanCode;
    char16_t UnicodeChar;
};
static_assert(sizeof(efi_input_key) == 4);

struct efi_simple_text_input_protocol {
    void* Reset;
    efi_status (*ReadKeyStroke)(efi_simple_text_input_protocol*, efi_input_key*);
    efi_event WaitForKey;
};
ASSERT_OFFSET(efi_simple_text_input_protocol, WaitForKey, 8);
