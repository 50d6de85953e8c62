// Reading from an input that may end at any byte.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct xz_input {
    const uint8_t* next;
    const uint8_t* end;
};

// Steps over `size` bytes and returns them, or returns null if fewer are left.
[[nodiscard]] inline const uint8_t* take(xz_input& input, size_t size) {
    if (size > static_cast<size_t>(input.end - input.next))
        return nullptr;
    const uint8_t* bytes = input.next;
    input.next += size;
    return bytes;
}
