@ The test kernel's first byte. It runs anywhere and never writes to itself, so a test can compare
@ it with the file afterwards. Its stack is the free memory just below it.

#include "lib/assembly.inc"

#define ID_PFR1_GENERIC_TIMER	(0xf << 16)
#define SEMIHOSTING_SVC		0x123456

	.section .entry, "ax"

@ Pushes an entry_state and has it reported.
function kernel_entry
	mrs	r4, cpsr
	adr	r3, kernel_entry

	mov	r6, #0
	read_cp15 r7, MIDR
	mvn	r7, r7
	tst	r7, #MIDR_ARCHITECTURE		@ all ones: there are feature registers
	bne	1f
	read_cp15 r7, ID_PFR1
	tst	r7, #ID_PFR1_GENERIC_TIMER
	armv7	mrrcne p15, 1, r6, r7, c14	@ CNTVCT

1:	read_cp15 r5, SCTLR
	test_hyp_mode r7, cpsr
	bne	2f
	read_cp15 r5, HSCTLR

2:	mov	sp, r3
	push	{r0-r7}
	mov	r0, sp
	b	report_and_exit
end_function

function semihosting_call
	push	{r4, lr}
	svc	#SEMIHOSTING_SVC
	pop	{r4, pc}
end_function
