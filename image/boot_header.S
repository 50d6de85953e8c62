@ The first 64 bytes: code to a boot loader that jumps here, an "MZ" header to UEFI firmware.

#include "lib/assembly.inc"

#define IMAGE_MAGIC	0x016f2818
#define ENDIAN_MARKER	0x04030201
#define MARKER_WORD	0x45454545

	.section .boot_header, "ax"
export boot_header
	eor	r5, r5, #0x4d000	@ its first two bytes spell "MZ"
	eor	r5, r5, #0x4d000	@ and this undoes it
	.rept	6
	mov	r0, r0
	.endr
	b	boot_entry

	.org	0x24
image_magic:		.word	IMAGE_MAGIC
			.word	image_start
			.word	image_end
endian_marker:		.word	ENDIAN_MARKER
marker_word:		.word	MARKER_WORD	@ tells a reader that the table's offset follows
extra_table_offset:	.word	extra_table
	.org	0x3c
pe_header_offset:	.word	pe_header
