// The basic types of UEFI.
//
// The headers of this folder declare only what the stub uses, under UEFI's own member
// names, and for 32-bit ARM only: UINTN is uint32_t. A service that is never called is a `void*`
// that keeps its place. A protocol or table names its own GUID, so the two cannot be mismatched.
#pragma once

#include <stddef.h>
#include <stdint.h>

// For structures that hold pointers. The tests also compile them for a 64-bit host.
#define ASSERT_OFFSET(type, member, offset) \
    static_assert(sizeof(void*) != 4 || offsetof(type, member) == (offset))

// Whoever drops a status has to say so, with a cast to void.
// Releases of clang-format disagree about the brace.
// clang-format off
enum [[nodiscard]] efi_status : uint32_t {
    EFI_SUCCESS = 0,
    EFI_LOAD_ERROR = 0x80000001,
    EFI_INVALID_PARAMETER = 0x80000002,
    EFI_UNSUPPORTED = 0x80000003,
    EFI_BUFFER_TOO_SMALL = 0x80000005,
    EFI_NOT_READY = 0x80000006,
    EFI_OUT_OF_RESOURCES = 0x80000009,
    EFI_NOT_FOUND = 0x8000000e,
    EFI_TIMEOUT = 0x80000012,
};
// clang-format on

using efi_handle = void*;
using efi_event = void*;

struct efi_guid {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(efi_guid) == 16);

// Takes the five groups of a GUID as it is written.
consteval efi_guid make_guid(uint32_t a, uint16_t b, uint16_t c, uint16_t d, uint64_t e) {
    efi_guid guid = {a, b, c, {}};
    const uint64_t big_endian_half = uint64_t{d} << 48 | e;
    for (int i = 0; i < 8; i++)
        guid.Data4[i] = static_cast<uint8_t>(big_endian_half >> (56 - 8 * i));
    return guid;
}

struct efi_table_header {
    uint64_t Signature;
    uint32_t Revision;
    uint32_t HeaderSize;
    uint32_t CRC32;
    uint32_t Reserved;
};
static_assert(sizeof(efi_table_header) == 24);
