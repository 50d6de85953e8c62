#pragma once

#include "efi_stub/uefi/types.h"

// Marks the handles to which the console writes.
inline constexpr efi_guid EFI_CONSOLE_OUT_DEVICE_GUID =
    make_guid(0xd3b36f2c, 0xd551, 0x11d4, 0x9a46, 0x0090273fc14d);

struct efi_simple_text_output_protocol {
    void* Reset;
    efi_status (*OutputString)(efi_simple_text_output_protocol*, const char16_t* text);
};
ASSERT_OFFSET(efi_simple_text_output_protocol, OutputString, 4);
