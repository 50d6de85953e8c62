#pragma once

#include "efi_stub/uefi/types.h"

inline constexpr efi_guid EFI_RNG_PROTOCOL_GUID =
    make_guid(0x3152bca5, 0xeade, 0x433d, 0x862e, 0xc01cdc291f44);

// Entropy straight from the source, through no generator.
inline constexpr efi_guid EFI_RNG_ALGORITHM_RAW =
    make_guid(0xe43176d7, 0xb6e8, 0x4827, 0xb784, 0x7ffdc4b68561);

struct efi_rng_protocol {
    static constexpr const efi_guid& GUID = EFI_RNG_PROTOCOL_GUID;

    void* GetInfo;
    // A null algorithm asks for the firmware's default.
    efi_status (*GetRNG)(efi_rng_protocol*, const efi_guid* algorithm, uint32_t size, void* value);
};
ASSERT_OFFSET(efi_rng_protocol, GetRNG, 4);
