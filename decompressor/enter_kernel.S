@ The last steps, which run with the data cache off.

#include "decompressor/registers.inc"
#include "image/layout.h"
#include "lib/assembly.inc"

	.text
export enter_kernel_code

	.balign	HYP_VECTOR_ALIGNMENT
function hyp_exit_vectors
	b	.				@ not used
	b	.				@ undefined instruction
	b	hyp_mmu_off_then_jump		@ HVC from HYP mode
	b	.				@ prefetch abort
	b	.				@ data abort
	b	jump_to_kernel			@ HVC from another mode
	b	.				@ IRQ
	b	.				@ FIQ
end_function

@ Switches the caches off and enters the kernel, in HYP mode if the image was entered in it.
@ The kernel and our own data must have been cleaned from the data cache.
function enter_kernel
	bl	caches_disable
	test_hyp_mode r0, spsr
	bne	jump_to_kernel

	@ If firmware left the HYP MMU on we are still in HYP mode, with HVBAR already at the exit
	@ vectors. Then the HVC inside hyp_set_vector_base is the one that leaves.
	running_address r0, hyp_exit_vectors
	bl	hyp_set_vector_base
	armv7	hvc 0
end_function

@ caches_disable acts on SCTLR, which does not govern HYP mode.
function hyp_mmu_off_then_jump
	read_cp15 r0, HSCTLR
	bic	r0, r0, #(SCTLR_M | SCTLR_C)
	write_cp15 r0, HSCTLR
	armv7	isb
	b	jump_to_kernel
end_function

function jump_to_kernel
	mov	r0, #0
	mov	r1, machine_type
	mov	r2, tree_pointer
	mov	pc, image_addr
end_function

export enter_kernel_code_end
