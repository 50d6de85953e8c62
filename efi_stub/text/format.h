// A bounded printf.
//
// It has C's flags, width and precision, the lengths hh, h, l and ll, and the conversions d, i, u,
// o, x, X, p, c and s. Any other conversion ends the output. It differs from C's in that:
//  - l is always 32 bits, but makes c and s take UTF-16, which they write as UTF-8;
//  - p is eight hexadecimal digits;
//  - # puts 0x in front of a zero too.
#pragma once

#include <stdarg.h>
#include <stdint.h>

// Both store at most `size` bytes, a final NUL included, and return the length of the whole text.
uint32_t stub_vsnprintf(char* buffer, uint32_t size, const char* format, va_list arguments);
uint32_t stub_snprintf(char* buffer, uint32_t size, const char* format, ...);
