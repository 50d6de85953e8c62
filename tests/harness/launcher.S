@ The smallest boot loader: enters any address in any mode, with the interrupts open.
@ launcher.py fills in the parameters.

#include "lib/assembly.inc"

#define SCR			0, 1, 1, 0
#define SCR_NON_SECURE_WITH_HVC	0x131		/* NS, FW, AW, HCE */
#define PSR_MODE_MONITOR	0x16
#define PSR_MODE_USER		0x10
#define SVC_VECTOR		8

	.text
function launcher
	b	1f
export parameters
mode:		.word	0
arguments:	.word	0, 0, 0, 0		@ r0, r1, r2, pc

1:	ldr	r4, mode
	cmp	r4, #PSR_MODE_USER
	bleq	install_semihosting_host
	cmp	r4, #PSR_MODE_HYP
	beq	2f
	msr	cpsr_xc, r4
enter:	adr	r0, arguments
	ldm	r0, {r0-r2, pc}

	@ The processor resets into the secure world, and HYP mode is in the other.
2:	msr	cpsr_c, #(PSR_MODE_MONITOR | PSR_I | PSR_F)
	ldr	r0, =SCR_NON_SECURE_WITH_HVC
	write_cp15 r0, SCR
	msr	spsr_fsxc, r4
	adr	lr, enter
	movs	pc, lr
end_function

@ QEMU does not serve the request to leave user mode, so this does. It hangs on any other SVC.
function install_semihosting_host
	ldr	r1, jump_through_next_word
	adr	r2, 1f
	mov	r0, #SVC_VECTOR
	stm	r0, {r1, r2}
	mov	pc, lr
jump_through_next_word:
	ldr	pc, [pc, #-4]

1:	cmp	r0, #0x17
	ldreq	r0, [lr, #-4]
	ldreq	sp, semihosting_instruction
	cmpeq	r0, sp
	moveq	pc, lr
	b	.
semihosting_instruction:
	svc	#0x123456
end_function
