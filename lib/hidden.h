// The build puts this in front of every C++ file of the image.
//
// A hidden symbol is known to lie in the same image, so the compiler reaches it relative to the
// program counter. Any other would cost a linker-made table slot that nobody relocates.
#pragma once

#pragma GCC visibility push(hidden)
