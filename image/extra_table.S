@ The magic table: what a boot loader needs to work out how much memory the boot will touch.
@ The image itself never reads it.

#include "image/layout.h"
#include "lib/assembly.inc"

	.section .extra_table, "a"
	.balign	4
export extra_table
	.word	(2f - 1f) / 4		@ the number of words that follow
1:	.ascii	"QZTB"
	.word	unpacked_size_trailer
	.word	kernel_bss_size
	.word	KERNEL_RAM_OFFSET
	.word	UNPACK_HEAP_SIZE
	.word	0
2:
