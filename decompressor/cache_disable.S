@ The routines behind caches_disable, whose contract they share (cache_dispatch.S).
@ None of them switches the instruction cache off: the kernel may as well have it.

#include "lib/assembly.inc"

.macro clear_sctlr bits
	read_cp15 r0, SCTLR
	bic	r0, r0, #(\bits)
	write_cp15 r0, SCTLR
.endm

	.text
export cache_disable_code

function disable_section_map
	clear_sctlr (SCTLR_M | SCTLR_C | SCTLR_W)
	maintain IDCIALL, TLBIALL
	mov	pc, lr
end_function

function disable_section_map_cpuid
	clear_sctlr (SCTLR_M | SCTLR_C)
	maintain TLBIALL, BPIALL, CP15DSB, CP15ISB
	mov	pc, lr
end_function

function disable_protection_unit_split
	clear_sctlr (SCTLR_M | SCTLR_C | SCTLR_W)
	maintain CP15DSB, DCIALL, ICIALLU
	mov	pc, lr
end_function

function disable_protection_unit_unified
	clear_sctlr (SCTLR_M | SCTLR_C | SCTLR_W)
	maintain UCIALL
	mov	pc, lr
end_function

export cache_disable_code_end
