// Numbers stored in a given byte order, at any alignment.
#pragma once

#include <stdint.h>

inline uint32_t load_le16(const void* at) {
    const auto* bytes = static_cast<const uint8_t*>(at);
    return bytes[0] | uint32_t{bytes[1]} << 8;
}

inline uint32_t load_le32(const void* at) {
    const auto* bytes = static_cast<const uint8_t*>(at);
    return load_le16(bytes) | load_le16(bytes + 2) << 16;
}

inline uint32_t load_be16(const void* at) {
    const auto* bytes = static_cast<const uint8_t*>(at);
    return uint32_t{bytes[0]} << 8 | bytes[1];
}

inline uint32_t load_be32(const void* at) {
    const auto* bytes = static_cast<const uint8_t*>(at);
    return load_be16(bytes) << 16 | load_be16(bytes + 2);
}
