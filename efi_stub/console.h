// Messages on the firmware's console. Nothing here allocates, so it can report a lack of memory.
#pragma once

#include "efi_stub/uefi/types.h"

// A message is shown if its level is below console_level.
constexpr int32_t CONSOLE_LEVEL_QUIET = 4;
constexpr int32_t CONSOLE_LEVEL_DEFAULT = 7;
constexpr int32_t CONSOLE_LEVEL_DEBUG = 10;
extern int32_t console_level;

// The format must be a string literal.
#define log_error(...)   log_printf("\0013" __VA_ARGS__)
#define log_warning(...) log_printf("\0014" __VA_ARGS__)
#define log_info(...)    log_printf("\0016" __VA_ARGS__)
#define log_debug(...)   log_printf("\0017" __VA_ARGS__)

// Takes a format of stub_vsnprintf. If that opens with the byte 1 and a digit from 0 to 7, the
// digit is the message's level, and the stub's name goes in its place. Without a level, or with 'c'
// for the digit, the text is always shown.
//
// Returns the text's length; 0 if it was not shown; -1 if it had to be cut.
int32_t log_printf(const char* format, ...);

// Turns a line feed into CR LF, and shows a byte that is no valid UTF-8 as ISO 8859-1.
void console_write_utf8(const char* text);

efi_status console_write_utf16(const char16_t* text);
