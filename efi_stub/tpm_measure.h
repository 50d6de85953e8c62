#pragma once

#include "efi_stub/uefi/types.h"

// The rows of tagged_event_descriptions.
enum tagged_event { TAGGED_EVENT_INITRD = 0, TAGGED_EVENT_LOAD_OPTIONS = 1 };

// Has the firmware hash a range of memory into a PCR and log that as the given event.
// Without a TPM it gives EFI_UNSUPPORTED, silently; any other failure has been logged.
efi_status measure_tagged_event(uint32_t address, uint32_t length, tagged_event event);
