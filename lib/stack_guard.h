#pragma once

// Must run before the first libfdt call, in the copy of the image that makes the call.
//
// Debian builds libfdt with a stack protector, which finds its guard value through a pointer in
// the data section. Both ways in call libfdt before anything has been relocated.
extern "C" void set_stack_guard_slot();
