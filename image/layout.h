// The numbers that assembly, C++, the link script and tools/make_image.py must agree on.
// Plain numbers only: that is all the four have in common.
#pragma once

// The file.
#define HEADERS_SIZE      0x1000  // boot_entry and the code section begin here
#define SECTION_ALIGNMENT 0x1000
#define FILE_ALIGNMENT    0x200

// The decompressor's memory above the file's end, after the BSS.
#define START_STACK_SIZE 0x1000
#define UNPACK_HEAP_SIZE 0x10000

// The kernel's place.
#define RAM_BASE_ALIGNMENT 0x8000000  // the guess at where RAM starts is a multiple of this
#define KERNEL_RAM_OFFSET  0x8000     // the kernel lies this far above the start of RAM
#define SECTION_MAP_SIZE   0x4000     // the translation table, directly below the kernel

// Under UEFI the kernel gets a window of RAM, at this offset from the same base as the kernel.
// The window limits how large a kernel may be.
#define KERNEL_WINDOW_OFFSET 0x3000
#define KERNEL_WINDOW_SIZE   0x2000000

// An image in the kernel's way moves to the kernel's end plus the room, rounded down.
#define MOVE_CODE_ROOM 0x900
#define MOVE_ALIGNMENT 0x100

// HVBAR ignores the low five bits of an address.
#define HYP_VECTOR_ALIGNMENT 32
