// UEFI maps memory onto itself, so a physical address and a pointer are the same number.
#pragma once

#include <stdint.h>

template <typename T = uint8_t>
T* pointer_to(uint32_t address) {
    return reinterpret_cast<T*>(uintptr_t{address});
}

inline uint32_t address_of(const void* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}
