// The standard string and memory functions, for our code, libfdt and the LZMA decoder.
//
// They work a byte at a time: none is on a hot path, and an unaligned word access would fault or
// load the wrong bytes on older processors and wherever the MMU is off.

#include <stdint.h>
#include <string.h>

void* memcpy(void* destination, const void* source, size_t size) {
    return memmove(destination, source, size);
}

void* memmove(void* destination, const void* source, size_t size) {
    auto* to = static_cast<uint8_t*>(destination);
    const auto* from = static_cast<const uint8_t*>(source);
    if (to < from) {
        for (size_t i = 0; i < size; i++)
            to[i] = from[i];
    } else {
        while (size-- > 0)
            to[size] = from[size];
    }
    return destination;
}

void* memset(void* destination, int value, size_t size) {
    auto* to = static_cast<uint8_t*>(destination);
    for (size_t i = 0; i < size; i++)
        to[i] = static_cast<uint8_t>(value);
    return destination;
}

int memcmp(const void* left, const void* right, size_t size) {
    const auto* a = static_cast<const uint8_t*>(left);
    const auto* b = static_cast<const uint8_t*>(right);
    for (size_t i = 0; i < size; i++) {
        if (a[i] != b[i])
            return a[i] - b[i];
    }
    return 0;
}

void* memchr(const void* memory, int value, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(memory);
    for (size_t i = 0; i < size; i++) {
        if (bytes[i] == static_cast<uint8_t>(value))
            return const_cast<uint8_t*>(bytes + i);
    }
    return nullptr;
}

size_t strlen(const char* text) {
    return strnlen(text, SIZE_MAX);
}

size_t strnlen(const char* text, size_t limit) {
    size_t length = 0;
    while (length < limit && text[length] != '\0')
        length++;
    return length;
}

int strcmp(const char* left, const char* right) {
    return strncmp(left, right, SIZE_MAX);
}

int strncmp(const char* left, const char* right, size_t limit) {
    for (size_t i = 0; i < limit; i++) {
        const int difference = static_cast<uint8_t>(left[i]) - static_cast<uint8_t>(right[i]);
        if (difference != 0 || left[i] == '\0')
            return difference;
    }
    return 0;
}

char* strchr(const char* text, int character) {
    return static_cast<char*>(memchr(text, character, strlen(text) + 1));
}

char* strrchr(const char* text, int character) {
    const char* last = nullptr;
    do {
        if (*text == static_cast<char>(character))
            last = text;
    } while (*text++ != '\0');
    return const_cast<char*>(last);
}

char* strstr(const char* text, const char* wanted) {
    const size_t length = strlen(wanted);
    do {
        if (strncmp(text, wanted, length) == 0)
            return const_cast<char*>(text);
    } while (*text++ != '\0');
    return nullptr;
}
