/*
 * Offers random bytes by the default algorithm or the raw one, and refuses others.
 */
#include "tests/efi_stub/firmware/rng.h"

namespace {

efi_status get_rng(efi_rng_protocol* /*self*/, const efi_guid* algorithm, uint32_t size,
                   void* value) {
    // Another algorithm is logged as raw too, since its GUID is only checked below.
    const char* name = algorithm != nullptr ? "raw" : "default";
    if (const efi_status error = begin_call("GetRNG", name))
        return error;
    if (algorithm != nullptr && guid_text(algorithm) != guid::RAW_ALGORITHM)
        return EFI_UNSUPPORTED;
    // This size is the function's own copy, so the caller sees no change to it.
    return deliver(bytes(size, name[0]), &size, value);
}

}  // namespace

pretend_rng::pretend_rng() : efi_rng_protocol{nullptr, get_rng} {
    firmware->handles.add(guid::RNG, this);
}
