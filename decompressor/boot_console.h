#pragma once

void boot_console_print(const char* text);
