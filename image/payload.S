@ The packed kernel. tools/make_image.py assembles this anew for every image, and supplies the
@ stream and both sizes.

#include "lib/assembly.inc"

	.global	kernel_bss_size
	.set	kernel_bss_size, KERNEL_BSS_SIZE

	.section .payload, "a"
	.balign	4
export payload_start
	.incbin	"kernel.xz"
export unpacked_size_trailer
	.word	KERNEL_SIZE
export payload_end
