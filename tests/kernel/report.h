// The report, written through semihosting. A line is a name, two spaces or more, and a value.
#pragma once

#include <stdint.h>

void print(const char* text);
void print_hex(uint32_t value);
void print_decimal(uint32_t value);

// Starts a line.
void print_name(const char* name);

[[noreturn]] void exit_emulator();
