// Tests spell out what the firmware and the kernel see as plain bytes, so that a mistake in one of
// the stub's structures cannot cancel itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using bytes = std::string;

bytes le16(uint16_t value);
bytes le32(uint32_t value);
bytes le64(uint64_t value);
bytes be32(uint32_t value);
bytes be64(uint64_t value);
bytes zeros(size_t size);
bytes utf16(std::u16string_view text);

// Data in which a shifted or repeated piece shows.
bytes noise(size_t size, uint32_t seed);

uint32_t le32_at(const bytes& data, size_t offset);
uint64_t le64_at(const bytes& data, size_t offset);

bytes bytes_at(uint32_t address, size_t size);

// With '?' for all that is not ASCII.
std::string ascii(std::u16string_view text);

// Between a GUID as it is written and as it lies in memory.
bytes guid_bytes(std::string_view text);
std::string guid_text(const void* guid);
