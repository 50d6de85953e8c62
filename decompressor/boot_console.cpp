#include "decompressor/boot_console.h"

// One image serves every board, so it knows no UART and the text goes nowhere. This is the place
// for a breakpoint, or for a board's own output during bring-up.
void boot_console_print(const char* /*text*/) {}
