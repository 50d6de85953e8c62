/*
 * The image: linked at 0, so that a link address is also a file offset and a PE virtual address.
 * The build runs this file through the C preprocessor.
 */

#include "image/layout.h"

ENTRY(boot_header)

SECTIONS
{
	.headers 0 : {
		image_start = .;
		KEEP(*(.boot_header))
		KEEP(*(.pe_header))
	}

	/* The PE code section: read-only under UEFI. */
	.text HEADERS_SIZE : {
		code_start = .;
		*/start.o(.text)

		/* efi_stub_handover cleans from here to its own end. */
		*/cache_dispatch.o(.text)
		*/cache_clean.o(.text)
		*/cache_disable.o(.text)
		*/hyp_stub.o(.text)
		*/enter_kernel.o(.text)
		KEEP(*/efi_handover.o(.text))

		*(.text .text.*)
	}
	.rodata : {
		KEEP(*(.extra_table))
		*(.rodata .rodata.*)
	}
	.payload : {
		*(.payload)
	}

	/* The PE data section. */
	.data ALIGN(SECTION_ALIGNMENT) : {
		data_start = .;
		*(.address_table)
		global_offset_table_end = .;

		stack_guard_slot = .;
		*(.got)
		stack_guard_slot_end = .;
		*(.got.plt)	/* unused, but the origin from which libfdt finds the slot */

		/* The EFI stub's variables are in use before the BSS is cleared, so the zero ones
		 * are in the file too. */
		*(.data .data.*)
		EXCLUDE_FILE(*/address_table.o) *(.bss .bss.*)
		. = ALIGN(FILE_ALIGNMENT);
		image_end = .;
	}
	.bss (NOLOAD) : {
		bss_start = .;
		*/address_table.o(.bss .bss.*)
		bss_end = .;
	}
	.work_space (NOLOAD) : {
		. += START_STACK_SIZE;
		stack_end = .;
		. += UNPACK_HEAP_SIZE;
		. = ALIGN(SECTION_ALIGNMENT);
		memory_end = .;
	}

	/*
	 * Nothing below reaches the image. The link is position-independent only so that the linker
	 * lists every absolute address; these are the places that are meant to hold one.
	 */
	.known_addresses (INFO) : {
		*(.rel.boot_header .rel.pe_header .rel.extra_table .rel.address_table .rel.got)
	}
	.stray_addresses (INFO) : { *(.rel.*) }
	.constructors (INFO) : { KEEP(*(.init_array* .ctors*)) }
	/DISCARD/ : {
		*(.ARM.exidx* .ARM.extab* .interp .dynamic .dynsym .dynstr .hash .gnu.hash .note.*)
	}
}

code_size = ABSOLUTE(data_start) - ABSOLUTE(code_start);
data_raw_size = ABSOLUTE(image_end) - ABSOLUTE(data_start);
data_virtual_size = ABSOLUTE(memory_end) - ABSOLUTE(data_start);

/* What the start-up code takes for granted. */

ASSERT(boot_entry == code_start && boot_entry_end == relocation_check &&
       relocation_check_end == fixup_and_unpack,
       "boot_entry, relocation_check and fixup_and_unpack must open the code, in this order: the kernel may overwrite whatever lies below fixup_and_unpack")

ASSERT(start_up_constants > fixup_and_unpack,
       "start_up_constants must lie above fixup_and_unpack, or the kernel may overwrite it")

/* The image moves only if the kernel ends above fixup_and_unpack, so no copy starts below this. */
lowest_move_destination = fixup_and_unpack + MOVE_CODE_ROOM - (MOVE_ALIGNMENT - 1);

ASSERT(cache_dispatch_code_end <= lowest_move_destination &&
       cache_clean_code_end <= lowest_move_destination,
       "the self-move could overwrite the cache code that runs after it: keep that code within MOVE_CODE_ROOM of fixup_and_unpack")

ASSERT(hyp_stub_vector_table % HYP_VECTOR_ALIGNMENT == 0 &&
       hyp_exit_vectors % HYP_VECTOR_ALIGNMENT == 0,
       "a HYP vector table is not 32-byte aligned: an HVC would land on the wrong entry")

#define CLEANED(code) (code >= cpu_cache_dispatch && code##_end <= efi_stub_handover_end)

ASSERT(CLEANED(cache_dispatch_code) && CLEANED(cache_clean_code) && CLEANED(cache_disable_code) &&
       CLEANED(hyp_stub_code) && CLEANED(enter_kernel_code) && CLEANED(efi_stub_handover),
       "code that runs with the cache off lies outside the span that efi_stub_handover cleans: the processor could fetch stale memory")

ASSERT(SIZEOF(.stray_addresses) == 0 && stack_guard_slot_end - stack_guard_slot == 4,
       "something needs a relocation that the fix-up does not make: look for a pointer in initialised data, or a symbol that is not hidden")

ASSERT(SIZEOF(.constructors) == 0, "nothing runs constructors at start")

ASSERT(global_offset_table == data_start && global_offset_table_end - global_offset_table == 10 * 4,
       "the data section must open with the ten words of global_offset_table")

ASSERT(bss_start == image_end && stack_end == bss_end + START_STACK_SIZE && stack_end % 8 == 0,
       "the BSS and the stack must follow the file without a gap, and compiled code needs an 8-byte aligned stack")
