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

// `alignment` is a power of two.

template <typename T>
constexpr T round_down(T value, uint32_t alignment) {
    return value & ~(T{alignment} - 1);
}

template <typename T>
constexpr T round_up(T value, uint32_t alignment) {
    return round_down<T>(value + (alignment - 1), alignment);
}

// For a limit or a size that must not wrap round to a small one.
constexpr uint32_t saturating_add(uint32_t a, uint32_t b) {
    return a + b < a ? UINT32_MAX : a + b;
}
