#pragma once

#include "efi_stub/uefi/text_input.h"

// Gives EFI_TIMEOUT if no key comes in time, and EFI_UNSUPPORTED if there is no console input.
efi_status wait_for_key(uint32_t microseconds, efi_input_key& key);
