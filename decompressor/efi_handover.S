@ The second way into the decompressor. efi_handover.h has the contract.

#include "decompressor/registers.inc"
#include "lib/assembly.inc"

#define NO_MACHINE_TYPE	0xffffffff

tree_size	.req	r5

	.text
function efi_stub_handover
	mov	image_addr, r0
	mov	tree_pointer, r1
	mov	tree_size, r2

	@ Firmware need only have cleaned our code as far as the instruction cache can see. What
	@ runs after the caches go off has to be in memory itself.
	running_address r0, cpu_cache_dispatch
	running_address r1, efi_stub_handover_end
	bl	caches_clean_range

	mrs	r0, cpsr
	msr	spsr_fsxc, r0
	test_hyp_mode r0, cpsr
	beq	.Lhyp_mode

	@ With the MMU on, work under the firmware's mapping. With it off, make our own.
	read_cp15 r0, SCTLR
	tst	r0, #SCTLR_M
	orreq	image_addr, image_addr, #CACHES_OFF_FLAG
	b	.Lmode_settled

.Lhyp_mode:
	read_cp15 r0, HSCTLR
	tst	r0, #SCTLR_M
	beq	.Lhyp_mmu_off

	@ Stay in HYP mode under the firmware's mapping. The exit vectors are A32 code.
	bic	r0, r0, #SCTLR_TE
	write_cp15 r0, HSCTLR
	running_address r0, hyp_exit_vectors
	write_cp15 r0, HVBAR
	armv7	isb
	b	.Lmode_settled

	@ The cache routines cannot map HYP mode, so go on as a boot loader's HYP entry does.
.Lhyp_mmu_off:
	mov	r6, image_addr
	bl	install_hyp_stub
	orr	image_addr, r6, #CACHES_OFF_FLAG
	bl	enter_supervisor_mode
	mov	r0, #PSR_MODE_HYP
	msr	spsr_fsxc, r0

	@ The kernel reads the tree with its caches off.
.Lmode_settled:
	mov	r0, tree_pointer
	add	r1, tree_pointer, tree_size
	bl	caches_clean_range

	bl	reset_stack
	mov	machine_type, #NO_MACHINE_TYPE
	b	fixup_and_unpack
end_function
