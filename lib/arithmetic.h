// Arithmetic on addresses and sizes. An alignment is a power of two.
#pragma once

#include <stdint.h>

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
