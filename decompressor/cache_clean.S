@ The routines behind caches_clean_range, whose contract they share (cache_dispatch.S).
@ The range is [r0, range_end). Only the last routine looks at it; the others clean everything.

#include "decompressor/cp15_barriers.inc"
#include "decompressor/registers.inc"
#include "lib/assembly.inc"

@ The cache type register before ARMv7.
#define CTR_DSIZE_SHIFT		18		/* 3 bits, ARM94x 4: the cache holds 512 << this */
#define CTR_DWAYS_SHIFT		15		/* 3 bits: it has 1 << this ways */
#define CTR_DSIZE_HALF_MORE	(1 << 14)
#define CTR_ARM94X_NO_DCACHE	(1 << 14)
#define CTR_DLINE_SHIFT		12		/* 2 bits: a line holds 8 << this */
#define DEFAULT_READ_SPAN	0x10000
#define DEFAULT_LINE_SIZE	32

@ Stands in for it on an ARM94x that has none: 16 KiB in 64 ways, with lines of 32 bytes.
#define DEFAULT_ARM94X_CTR \
	((5 << CTR_DSIZE_SHIFT) | (6 << CTR_DWAYS_SHIFT) | (2 << CTR_DLINE_SHIFT))

@ The cache type register since.
#define CTR_DMINLINE_SHIFT	16		/* 4 bits: the shortest line holds 4 << this */

@ There is nothing to write back then, but the boot loader may have left the instruction cache on.
.macro skip_data_if_caches_off
	tst	image_addr, #CACHES_OFF_FLAG
	bne	invalidate_instructions
.endm

@ reg = the field of `width` bits at `shift` in `source`.
.macro read_field reg, source, shift, width
	mov	\reg, \source, lsr #\shift
	and	\reg, \reg, #((1 << \width) - 1)
.endm

@ reg = unit << such a field. Changes r12.
.macro size_from_field reg, unit, source, shift, width
	read_field r12, \source, \shift, \width
	mov	\reg, #\unit
	mov	\reg, \reg, lsl r12
.endm

	.text
export cache_clean_code

@ The ending that several of these routines share.
function invalidate_instructions
	maintain ICIALLU, CP15DSB
	mov	pc, lr
end_function

@ The cache is write-through, so there is nothing to write back.
function flush_invalidate_unified
	maintain UCIALL
	mov	pc, lr
end_function

@ Names each line by its way, in the top bits, and its set, just above the bits within a line.
@ The ARM946E-S comes with 4 KiB to 1 MiB of data cache, or with none (ARM DDI 0155A).
function flush_by_segment_index
set		.req	r1
line		.req	r2
way_step	.req	r10
way_bits	.req	r11

	skip_data_if_caches_off
	read_cp15 r3, CTR
	cmp	r3, main_id			@ which is what a missing ID register reads as
	ldreq	r3, =DEFAULT_ARM94X_CTR
	tst	r3, #CTR_ARM94X_NO_DCACHE
	bne	invalidate_instructions

	size_from_field line, 8, r3, CTR_DLINE_SHIFT, 2
	size_from_field set, 512, r3, CTR_DSIZE_SHIFT, 4
	read_field way_bits, r3, CTR_DWAYS_SHIFT, 3
	mov	set, set, lsr way_bits		@ the size of a way: one past the last set
	rsb	r12, way_bits, #32
	mov	way_step, #1
	mov	way_step, way_step, lsl r12

1:	subs	set, set, line
	blo	invalidate_instructions
	mov	r0, set
2:	sub	r0, r0, way_step		@ from way 0 it wraps round to the last
	write_cp15 r0, DCCISW
	cmp	r0, set
	bne	2b
	b	1b
	.ltorg

	.unreq	set
	.unreq	line
	.unreq	way_step
	.unreq	way_bits
end_function

function flush_by_test_clean
	skip_data_if_caches_off
1:	read_cp15 APSR_nzcv, DCTCI
	bne	1b
	b	invalidate_instructions
end_function

@ For cores with no way to clean the whole cache: reading twice its size pushes every line out.
function flush_by_reading
span		.req	r1
line		.req	r2

	skip_data_if_caches_off
	mov	span, #DEFAULT_READ_SPAN
	mov	line, #DEFAULT_LINE_SIZE
	read_cp15 r3, CTR
	cmp	r3, main_id
	beq	1f
	size_from_field span, (2 * 512), r3, CTR_DSIZE_SHIFT, 3
	tst	r3, #CTR_DSIZE_HALF_MORE
	addne	span, span, span, lsr #1
	size_from_field line, 8, r3, CTR_DLINE_SHIFT, 2

	@ Our own code and what follows it are known to be cacheable RAM.
1:	adr	r0, flush_by_reading
	bic	r0, r0, #63
2:	ldr	r3, [r0], line
	subs	span, span, line
	bhi	2b
	maintain ICIALLU, DCIALL, CP15DSB
	mov	pc, lr

	.unreq	span
	.unreq	line
end_function

function flush_whole_dcache
	skip_data_if_caches_off
	maintain DCCIALL, ICIALLU, CP15DSB
	mov	pc, lr
end_function

function flush_whole_dcache_unified
	skip_data_if_caches_off
	maintain DCCIALL, ICIALLU, UCCIALL, CP15DSB
	mov	pc, lr
end_function

function flush_range_or_whole
last		.req	r1
line		.req	r2

	enable_cp15_barriers r3
	tst	image_addr, #CACHES_OFF_FLAG
	bne	3f
	read_cp15 r3, ID_MMFR1
	tst	r3, #ID_MMFR1_L1_HARVARD
	beq	1f
	maintain DCCIALL
	b	3f

1:	read_cp15 r3, CTR
	size_from_field line, 4, r3, CTR_DMINLINE_SHIFT, 4
	sub	r3, line, #1
	bic	r0, r0, r3
	sub	last, range_end, #1
	bic	last, last, r3
	cmp	r0, last
	bhi	3f
2:	write_cp15 r0, DCCIMVAC
	cmp	r0, last			@ before the step, which may wrap
	add	r0, r0, line
	blo	2b

3:	maintain CP15DSB, ICIALLU, CP15DSB, CP15ISB
	mov	pc, lr

	.unreq	last
	.unreq	line
end_function

export cache_clean_code_end
