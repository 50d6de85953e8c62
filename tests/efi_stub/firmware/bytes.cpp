#include "tests/efi_stub/firmware/bytes.h"

#include <cstdio>
#include <random>

#include "efi_stub/address.h"

namespace {

// Which byte in memory each pair of digits stands for: the first three groups are little-endian.
constexpr int GUID_BYTE_ORDER[] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

}  // namespace

bytes le16(uint16_t value) {
    return {static_cast<char>(value), static_cast<char>(value >> 8)};
}

bytes le32(uint32_t value) {
    return le16(value) + le16(value >> 16);
}

bytes le64(uint64_t value) {
    return le32(value) + le32(value >> 32);
}

bytes be32(uint32_t value) {
    return le32(__builtin_bswap32(value));
}

bytes be64(uint64_t value) {
    return le64(__builtin_bswap64(value));
}

bytes zeros(size_t size) {
    return bytes(size, '\0');
}

bytes utf16(std::u16string_view text) {
    return {reinterpret_cast<const char*>(text.data()), 2 * text.size()};
}

bytes noise(size_t size, uint32_t seed) {
    std::minstd_rand random(seed);
    bytes data = zeros(size);
    for (char& byte : data)
        byte = static_cast<char>(random() >> 8);
    return data;
}

uint32_t le32_at(const bytes& data, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; i--)
        value = value << 8 | static_cast<uint8_t>(data.at(offset + i));
    return value;
}

uint64_t le64_at(const bytes& data, size_t offset) {
    return uint64_t{le32_at(data, offset + 4)} << 32 | le32_at(data, offset);
}

bytes bytes_at(uint32_t address, size_t size) {
    return size != 0 ? bytes(pointer_to<char>(address), size) : bytes();
}

std::string ascii(std::u16string_view text) {
    std::string result;
    for (const char16_t unit : text)
        result += unit < 0x80 ? static_cast<char>(unit) : '?';
    return result;
}

bytes guid_bytes(std::string_view text) {
    std::string digits(text);
    std::erase(digits, '-');
    bytes guid = zeros(16);
    for (size_t i = 0; i < 16; i++)
        guid[GUID_BYTE_ORDER[i]] = static_cast<char>(std::stoi(digits.substr(2 * i, 2), {}, 16));
    return guid;
}

std::string guid_text(const void* guid) {
    std::string text;
    for (const int index : GUID_BYTE_ORDER) {
        char digits[3];
        snprintf(digits, sizeof(digits), "%02x", static_cast<const uint8_t*>(guid)[index]);
        text += digits;
    }
    for (const size_t dash : {8, 13, 18, 23})
        text.insert(dash, "-");
    return text;
}
