#pragma once

#include "efi_stub/uefi/rng.h"
#include "tests/efi_stub/firmware/firmware.h"

// Its calls are "GetRNG raw" and "GetRNG default", and its bytes all 'r' or all 'd'.
struct pretend_rng : efi_rng_protocol {
    pretend_rng();
};
