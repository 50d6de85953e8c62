#include "tests/kernel/report.h"

#include <string.h>

extern "C" void semihosting_call(uint32_t request, uintptr_t argument);

constexpr uint32_t SYS_WRITE0 = 0x04;
constexpr uint32_t SYS_EXIT = 0x18;
constexpr uint32_t APPLICATION_EXIT = 0x20026;
constexpr size_t NAME_COLUMNS = 24;

void print(const char* text) {
    semihosting_call(SYS_WRITE0, reinterpret_cast<uintptr_t>(text));
}

void print_hex(uint32_t value) {
    char text[] = "0x00000000";
    for (char* digit = text + 9; value != 0; value /= 16)
        *digit-- = "0123456789abcdef"[value % 16];
    print(text);
}

void print_decimal(uint32_t value) {
    if (value >= 10)
        print_decimal(value / 10);
    const char digit[] = {static_cast<char>('0' + value % 10), '\0'};
    print(digit);
}

void print_name(const char* name) {
    print("\n");
    print(name);
    print("  ");
    for (size_t column = strlen(name) + 2; column < NAME_COLUMNS; column++)
        print(" ");
}

void report_word(const char* name, uint32_t value) {
    print_name(name);
    print_hex(value);
}

void exit_emulator() {
    print("\n");
    for (;;)
        semihosting_call(SYS_EXIT, APPLICATION_EXIT);
}
