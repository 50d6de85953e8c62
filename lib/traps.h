// Where the run-time routines end when they cannot go on. The decompressor's halt supplies both.
#pragma once

[[noreturn]] void division_by_zero_trap();

// `name` is the check that failed.
[[noreturn]] void buffer_overflow_trap(const char* name);
