@ The routines behind caches_enable, whose contract they share (cache_dispatch.S).
@
@ A data cache works only on memory that an MMU or a protection unit calls cacheable, so each
@ routine first describes the address space, mapped onto itself.

#include "decompressor/cp15_barriers.inc"
#include "decompressor/registers.inc"
#include "image/layout.h"
#include "lib/assembly.inc"

@ A short-descriptor section entry, in domain 0.
#define SECTION_SHIFT		20
#define SECTION_SIZE		(1 << SECTION_SHIFT)
#define SECTION_TYPE		(1 << 1)
#define SECTION_B		(1 << 2)
#define SECTION_C		(1 << 3)
#define SECTION_BIT4		(1 << 4)	/* must be set before ARMv6; execute-never since */
#define SECTION_FULL_ACCESS	(3 << 10)

#define SECTION_UNCACHED	(SECTION_TYPE | SECTION_BIT4)
#define SECTION_CACHED		(SECTION_TYPE | SECTION_B | SECTION_C | SECTION_BIT4)
#define SECTION_CACHED_CPUID	(SECTION_TYPE | SECTION_B | SECTION_C)

@ How much RAM there is is not known, so this much is cached, from just below the kernel.
#define CACHED_WINDOW_SIZE	0x10000000
#define CACHED_WINDOW_SHIFT	18		/* its start is a multiple of 256 KiB */

#define DACR_ALL_MANAGER	0xffffffff
#define DACR_DOMAIN0_CLIENT	0xfffffffd	/* a manager would ignore execute-never */

#define TTBCR_N			0x7
#define TTBCR_PD0		(1 << 4)
#define TTBCR_EAE		(1 << 31)

#define MPU_WHOLE_SPACE		0x3f		/* base 0, 4 GiB, enabled */
#define MPU_REGION7		(1 << 7)
#define MPU_REGION7_FULL_ACCESS	(3 << 14)

section_map	.req	r3
cached_bits	.req	r6
has_mmu		.req	r11
caller		.req	r12

	.text

function enable_section_map_unaligned
	read_cp15 r0, SCTLR
	bic	r0, r0, #SCTLR_A
	orr	r0, r0, #SCTLR_U
	write_cp15 r0, SCTLR
	b	enable_section_map
end_function

function enable_section_map
	mov	caller, lr
	mov	cached_bits, #SECTION_CACHED
	bl	build_section_map
	maintain CP15DSB, TLBIALL
	read_cp15 r0, SCTLR
	orr	r0, r0, #(SCTLR_I | SCTLR_RR)
	orr	r0, r0, #(SCTLR_P | SCTLR_D)
	bl	load_section_map
	maintain TLBIALL
	mov	pc, caller
end_function

function enable_section_map_after_invalidate
	mov	caller, lr
	mov	cached_bits, #SECTION_CACHED
	bl	build_section_map
	maintain IDCIALL, CP15DSB, TLBIALL
	read_cp15 r0, SCTLR
	orr	r0, r0, #SCTLR_I
	bl	load_section_map
	maintain TLBIALL
	mov	pc, caller
end_function

@ A processor without an MMU gets its caches all the same, by its default memory map.
function enable_section_map_cpuid
	mov	caller, lr
	enable_cp15_barriers r0
	read_cp15 has_mmu, ID_MMFR0
	ands	has_mmu, has_mmu, #ID_MMFR0_VMSA
	movne	cached_bits, #SECTION_CACHED_CPUID
	blne	build_section_map
	maintain CP15DSB
	cmp	has_mmu, #0
	beq	1f
	maintain TLBIALL

1:	read_cp15 r1, SCTLR
	bic	r1, r1, #(SCTLR_TRE | SCTLR_A)
	orr	r1, r1, #(SCTLR_C | SCTLR_W | SCTLR_P | SCTLR_CP15BEN)
	orr	r1, r1, #(SCTLR_I | SCTLR_RR)
	orr	r1, r1, #SCTLR_U
	cmp	has_mmu, #0
	beq	2f

	orr	r1, r1, #SCTLR_M
	write_cp15 section_map, TTBR0
	mov	r0, #DACR_DOMAIN0_CLIENT
	write_cp15 r0, DACR
	read_cp15 r0, TTBCR			@ short descriptors, and TTBR0 for every address
	bic	r0, r0, #TTBCR_EAE
	bic	r0, r0, #(TTBCR_PD0 | TTBCR_N)
	write_cp15 r0, TTBCR

2:	maintain CP15ISB
	write_cp15 r1, SCTLR
	read_cp15 r1, SCTLR
	maintain CP15ISB
	mov	pc, caller
end_function

function enable_protection_unit_split
	mov	r0, #MPU_WHOLE_SPACE
	write_cp15 r0, MPU_DATA_REGION7
	write_cp15 r0, MPU_INSTR_REGION7
	mov	r0, #MPU_REGION7
	write_cp15 r0, MPU_DATA_CACHEABLE
	write_cp15 r0, MPU_INSTR_CACHEABLE
	write_cp15 r0, MPU_BUFFERABLE
	mov	r0, #MPU_REGION7_FULL_ACCESS
	write_cp15 r0, MPU_INSTR_ACCESS
	write_cp15 r0, MPU_DATA_ACCESS
	maintain CP15DSB, ICIALLU, DCIALL

	read_cp15 r0, SCTLR
	orr	r0, r0, #(SCTLR_M | SCTLR_C | SCTLR_W | SCTLR_D)
	orr	r0, r0, #SCTLR_I
	write_cp15 r0, SCTLR
	maintain ICIALLU, DCIALL
	mov	pc, lr
end_function

function enable_protection_unit_unified
	mov	r0, #MPU_WHOLE_SPACE
	write_cp15 r0, MPU_DATA_REGION7
	mov	r0, #MPU_REGION7
	write_cp15 r0, MPU_DATA_CACHEABLE
	write_cp15 r0, MPU_BUFFERABLE
	mov	r0, #MPU_REGION7_FULL_ACCESS
	write_cp15 r0, MPU_DATA_ACCESS
	maintain UCIALL

	read_cp15 r0, SCTLR
	orr	r0, r0, #(SCTLR_M | SCTLR_C | SCTLR_W)
	write_cp15 r0, SCTLR
	maintain UCIALL
	mov	pc, lr
end_function

@ Writes the section map below image_addr, with cached_bits in the cacheable entries, and leaves
@ its address in section_map. Changes r0 to r2 and r10.
function build_section_map
base		.req	r0
entry		.req	r1
window		.req	r10

	@ image_addr is a multiple of 32 KiB, which aligns the map as TTBR0 needs it.
	bic	section_map, image_addr, #CACHES_OFF_FLAG
	sub	section_map, section_map, #SECTION_MAP_SIZE
	mov	window, section_map, lsr #CACHED_WINDOW_SHIFT
	mov	window, window, lsl #CACHED_WINDOW_SHIFT

	@ Going by the distance into the window, since its end may lie beyond 4 GiB.
	mov	base, #0
1:	subs	r2, base, window
	movlo	r2, #CACHED_WINDOW_SIZE
	cmp	r2, #CACHED_WINDOW_SIZE
	orr	entry, base, #SECTION_FULL_ACCESS
	orrlo	entry, entry, cached_bits
	orrhs	entry, entry, #SECTION_UNCACHED
	str	entry, [section_map, base, lsr #(SECTION_SHIFT - 2)]
	adds	base, base, #SECTION_SIZE
	bcc	1b

	@ We may be running outside the window, where ARMv7 executes nothing. Cache the section of
	@ the lowest code that has yet to run, and the next if there is one: they hold all the rest.
	running_address base, relocation_check
	mov	base, base, lsr #SECTION_SHIFT
	mov	base, base, lsl #SECTION_SHIFT
	orr	r2, cached_bits, #SECTION_FULL_ACCESS
	orr	entry, base, r2
	str	entry, [section_map, base, lsr #(SECTION_SHIFT - 2)]
	adds	base, base, #SECTION_SIZE
	orrcc	entry, base, r2
	strcc	entry, [section_map, base, lsr #(SECTION_SHIFT - 2)]
	mov	pc, lr

	.unreq	base
	.unreq	entry
	.unreq	window
end_function

@ Switches translation through section_map on, with r0 as the rest of SCTLR. Changes r0 and r1.
function load_section_map
	orr	r0, r0, #(SCTLR_M | SCTLR_C | SCTLR_W)
	write_cp15 section_map, TTBR0
	mov	r1, #DACR_ALL_MANAGER
	write_cp15 r1, DACR
	b	1f

	@ These cores have no barrier to wait for the switch with. So the three instructions share a
	@ cache line, and the return depends on the value read back, of which it uses no bit.
	.balign	32
1:	write_cp15 r0, SCTLR
	read_cp15 r0, SCTLR
	sub	pc, lr, r0, lsr #32
end_function
