#pragma once

#include "efi_stub/uefi/graphics_output.h"

// Prints a line for each mode, whatever the console level, and gives the user time to read them.
void show_mode_list(efi_graphics_output_protocol& output);
