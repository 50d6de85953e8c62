@ The way back into HYP mode.
@
@ The decompressor works in supervisor mode, but a kernel wants HYP mode if the boot loader had it.
@ Only an exception leads back up, so before leaving we put a handler for HVC in place.
@
@ A request has its code in r0 and its argument in r1, and returns its result in r0.

#include "image/layout.h"
#include "lib/assembly.inc"

#define HYP_REQ_SET_VECTOR_BASE	0
#define HYP_REQ_RESTART		1
#define HYP_STUB_ERROR		0x0badca11

#define HDCR_HPMN		0x1f		/* performance counters left to the other modes */
#define ICC_HSRE_SRE		(1 << 0)	/* system-register access in HYP mode */
#define ICC_HSRE_ENABLE		(1 << 3)	/* the other modes may choose it too */

	.text
export hyp_stub_code

	.balign	HYP_VECTOR_ALIGNMENT
function hyp_stub_vector_table
	b	.				@ not used
	b	.				@ undefined instruction
	b	.				@ HVC from HYP mode
	b	.				@ prefetch abort
	b	.				@ data abort
	b	hyp_stub_trap			@ HVC from another mode
	b	.				@ IRQ
	b	.				@ FIQ
end_function

@ In HYP mode, installs the stub and makes HYP mode invisible to the other modes. In any other mode
@ does nothing. Leaves the mode field in r4 and changes r7; uses no stack.
@ The caller's exception return is the barrier for what is written here.
function install_hyp_stub
	test_hyp_mode r4, cpsr
	movne	pc, lr

	running_address r7, hyp_stub_vector_table
	write_cp15 r7, HVBAR

	@ No traps; the HYP MMU and caches off; exceptions taken as A32 code.
	mov	r7, #0
	write_cp15 r7, HCR
	write_cp15 r7, HCPTR
	write_cp15 r7, HSTR
	write_cp15 r7, HSCTLR
	read_cp15 r7, HDCR
	and	r7, r7, #HDCR_HPMN
	write_cp15 r7, HDCR

	@ A boot loader that ran in HYP mode had no reason to set up SCTLR.
	read_cp15 r7, SCTLR
	orr	r7, r7, #SCTLR_CP15BEN
	bic	r7, r7, #(SCTLR_ITD | SCTLR_SED)
	bic	r7, r7, #(SCTLR_WXN | SCTLR_UWXN)
	write_cp15 r7, SCTLR

	@ The other modes read these in place of the real ones, and the cache routines go by MIDR.
	read_cp15 r7, MIDR
	write_cp15 r7, VPIDR
	read_cp15 r7, MPIDR
	write_cp15 r7, VMPIDR

	read_cp15 r7, ID_PFR1
	tst	r7, #ID_PFR1_GIC
	moveq	pc, lr
	read_cp15 r7, ICC_HSRE
	orr	r7, r7, #(ICC_HSRE_SRE | ICC_HSRE_ENABLE)
	write_cp15 r7, ICC_HSRE
	armv7	isb

	@ Secure firmware may have vetoed that, and ICH_HCR is then undefined.
	read_cp15 r7, ICC_HSRE
	tst	r7, #ICC_HSRE_SRE
	moveq	pc, lr
	mov	r7, #0
	write_cp15 r7, ICH_HCR
	mov	pc, lr
end_function

@ Serves one request. Changes r0; uses no stack.
function hyp_stub_trap
	cmp	r0, #HYP_REQ_RESTART
	moveq	pc, r1
	cmp	r0, #HYP_REQ_SET_VECTOR_BASE
	bne	1f
	write_cp15 r1, HVBAR			@ r0 is 0 already, which means success
	armv7	eret
1:	ldr	r0, =HYP_STUB_ERROR
	armv7	eret
	.ltorg
end_function

@ Points HVBAR at the address in r0. For use outside HYP mode, while the stub is installed.
@ Changes r0 and r1; uses no stack.
function hyp_set_vector_base
	mov	r1, r0
	mov	r0, #HYP_REQ_SET_VECTOR_BASE
	armv7	hvc 0
	mov	pc, lr
end_function

@ Continues in HYP mode at the address in r0. Changes r0 and r1; uses no stack.
function hyp_restart_at
	mov	r1, r0
	mov	r0, #HYP_REQ_RESTART
	armv7	hvc 0
	mov	pc, lr
end_function

export hyp_stub_code_end
