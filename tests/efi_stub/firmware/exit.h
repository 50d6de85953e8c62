// The exit from the boot services, and what may still be called after it.
#pragma once

#include "efi_stub/uefi/system_table.h"
#include "tests/efi_stub/firmware/bytes.h"
#include "tests/efi_stub/firmware/calls.h"

struct pretend_exit {
    pretend_exit(efi_system_table& system, pretend_calls& calls);

    // Has one of the firmware's own events change the map just before the nth attempt.
    static void spoil_key(size_t nth);

    enum {
        NOT_TRIED,
        REFUSED,   // and another attempt may follow
        GIVEN_UP,  // the stub has begun to clean up
        DONE,
    } state = NOT_TRIED;

    // What SetVirtualAddressMap was given, even if it refused.
    uint32_t virtual_map_address = 0;
    bytes virtual_map;
};
