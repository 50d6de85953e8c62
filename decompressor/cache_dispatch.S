@ Cache control for every processor family: three operations, and a table that picks each one's
@ routine by the main ID register.
@
@ All of it runs before the fix-up and on both sides of the self-move, so it uses no stack, no
@ variable and no absolute address. Every operation changes r0 to r3, r9, r12 and the flags, and
@ keeps r4, r5, r7, r8 and sp.

#include "decompressor/registers.inc"
#include "lib/assembly.inc"

@ A row is five words: match, mask, and three slots of one instruction each.
#define ENABLE_SLOT	8
#define DISABLE_SLOT	12
#define CLEAN_SLOT	16
#define ROW_SIZE	20

slot		.req	r3
row		.req	r12

	.text
export cache_dispatch_code

@ Jumps to the given slot of the first row that matches, with lr still that of the caller.
function cpu_cache_dispatch
	read_cp15 main_id, MIDR
	adr	row, cpu_cache_table
1:	ldm	row, {r1, r2}
	eor	r1, r1, main_id
	tst	r1, r2
	addeq	pc, row, slot
	add	row, row, #ROW_SIZE
	b	1b
end_function

@ Switches the caches on, with a section map below image_addr or a protection unit to go with
@ them. Also changes r6, r10 and r11.
function caches_enable
	mov	slot, #ENABLE_SLOT
	b	cpu_cache_dispatch
end_function

@ Switches the MMU or protection unit and the data cache off. Dirty lines are lost.
function caches_disable
	mov	slot, #DISABLE_SLOT
	b	cpu_cache_dispatch
end_function

@ Writes at least [r0, r1) back to memory, unless CACHES_OFF_FLAG is set. Either way invalidates
@ the instruction cache. Also changes r10 and r11.
function caches_clean_range
	mov	range_end, r1
	mov	slot, #CLEAN_SLOT
	b	cpu_cache_dispatch
end_function

@ A slot without a routine returns at once.
.macro cache_slot routine
	.ifb \routine
		mov	pc, lr
	.else
		b	\routine
	.endif
.endm

.macro cache_row match, mask, enable, disable, clean
	.word	\match, \mask
	cache_slot \enable
	cache_slot \disable
	cache_slot \clean
.endm

cpu_cache_table:
	@ Early ARM cores, whose main ID has no architecture field.
	cache_row 0x41000000, 0xff00f000			@ before ARM7
	cache_row 0x41007000, 0xfff8fe00			@ ARM700, ARM710
	cache_row 0x41807200, 0xffffff00, enable_section_map, \
		disable_section_map					@ ARM720T

	@ Cores known by name.
	cache_row 0x41007400, 0xff00ff00, enable_protection_unit_unified, \
		disable_protection_unit_unified, flush_invalidate_unified	@ ARM74x
	cache_row 0x41009400, 0xff00ff00, enable_protection_unit_split, \
		disable_protection_unit_split, flush_by_segment_index	@ ARM94x
	cache_row 0x41069260, 0xff0ffff0, enable_section_map, \
		disable_section_map, flush_by_test_clean		@ ARM926EJ-S
	cache_row 0x00007000, 0x0000f000			@ any other ARM7
	cache_row 0x4401a100, 0xffffffe0, enable_section_map, \
		disable_section_map, flush_by_reading			@ SA-110, SA-1100
	cache_row 0x6901b110, 0xfffffff0, enable_section_map, \
		disable_section_map, flush_by_reading			@ SA-1110
	cache_row 0x56056900, 0xffffff00, enable_section_map, \
		disable_section_map, flush_by_reading			@ Marvell part 0x69x
	cache_row 0x56158000, 0xfffff000, enable_section_map, \
		disable_section_map, flush_by_test_clean		@ Marvell part 0x8xx
	cache_row 0x56050000, 0xff0f0000, enable_section_map, \
		disable_section_map, flush_by_test_clean		@ other Marvell ARMv5TE
	cache_row 0x66015261, 0xff01fff1, enable_section_map_after_invalidate, \
		disable_section_map, flush_whole_dcache			@ FA526

	@ The rest, by architecture.
	cache_row 0x00020000, 0x000f0000, enable_section_map, \
		disable_section_map, flush_by_reading			@ ARMv4T
	cache_row 0x00050000, 0x000f0000, enable_section_map, \
		disable_section_map, flush_by_reading			@ ARMv5TE
	cache_row 0x00060000, 0x000f0000, enable_section_map, \
		disable_section_map, flush_by_test_clean		@ ARMv5TEJ
	cache_row 0x0007b000, 0x000ff000, enable_section_map_unaligned, \
		disable_section_map, flush_whole_dcache_unified		@ ARMv6
	cache_row 0x000f0000, 0x000f0000, enable_section_map_cpuid, \
		disable_section_map_cpuid, flush_range_or_whole		@ the CPUID scheme

	@ Matches everything, and so ends the search. An unknown processor boots without caches.
	cache_row 0x00000000, 0x00000000

export cache_dispatch_code_end
