// The report, written through semihosting. A line is a name, two spaces or more, and a value.
#pragma once

#include <stdint.h>

void print(const char* text);
void print_hex(uint32_t value);
void print_decimal(uint32_t value);

// Each starts a line.
void print_name(const char* name);
void report_word(const char* name, uint32_t value);

[[noreturn]] void exit_emulator();
