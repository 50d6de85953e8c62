#include "lib/assembly.inc"

	.text

@ Called in any privileged mode; returns in supervisor mode with IRQ and FIQ masked.
@ Changes r0 to r2; uses no stack.
function enter_supervisor_mode
	mov	r2, lr				@ the new mode has another lr
	mrs	r0, cpsr
	bic	r0, r0, #PSR_MODE_MASK
	orr	r0, r0, #(PSR_MODE_SVC | PSR_I | PSR_F)
	test_hyp_mode r1, cpsr
	beq	1f
	msr	cpsr_c, r0
	mov	pc, r2

	@ The only way out of HYP mode is an exception return.
1:	orr	r0, r0, #PSR_A
	msr	spsr_fsxc, r0
	armv7	msr ELR_hyp, r2
	armv7	eret
end_function
