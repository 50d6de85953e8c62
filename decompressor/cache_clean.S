@ The routines behind caches_clean_range, whose contract they share (cache_dispatch.S).
@ The range is [r0, range_end). Only the last routine looks at it; the others clean everything.

#include "decompressor/cp15_barriers.inc"
#include "decompressor/registers.inc"
#include "lib/assembly.inc"

@ The ARM94x data cache: 8 segments of 64 lines.
#define SEGMENT_STEP		(1 << 5)
#define LAST_SEGMENT		(7 * SEGMENT_STEP)
#define INDEX_STEP		(1 << 26)
#define LAST_INDEX		(63 * INDEX_STEP)

@ The cache type register before ARMv7.
#define CTR_DSIZE_SHIFT		18		/* 3 bits: the data cache holds 512 << this */
#define CTR_DSIZE_HALF_MORE	(1 << 14)
#define CTR_DLINE_SHIFT		12		/* 2 bits: a line holds 8 << this */
#define DEFAULT_READ_SPAN	0x10000
#define DEFAULT_LINE_SIZE	32

@ The cache type register since.
#define CTR_DMINLINE_SHIFT	16		/* 4 bits: the shortest line holds 4 << this */

.macro return_if_caches_off
	tst	image_addr, #CACHES_OFF_FLAG
	movne	pc, lr
.endm

@ reg = unit << (the field of `width` bits at `shift` in `source`). Changes r12.
.macro size_from_field reg, unit, source, shift, width
	mov	r12, \source, lsr #\shift
	and	r12, r12, #((1 << \width) - 1)
	mov	\reg, #\unit
	mov	\reg, \reg, lsl r12
.endm

	.text
export cache_clean_code

@ The cache is write-through, so there is nothing to write back.
function flush_invalidate_unified
	return_if_caches_off
	maintain UCIALL
	mov	pc, lr
end_function

function flush_by_segment_index
	return_if_caches_off
	mov	r1, #LAST_SEGMENT
1:	orr	r0, r1, #LAST_INDEX
2:	write_cp15 r0, DCCISW
	subs	r0, r0, #INDEX_STEP
	bhs	2b
	subs	r1, r1, #SEGMENT_STEP
	bhs	1b
	maintain ICIALLU, CP15DSB
	mov	pc, lr
end_function

function flush_by_test_clean
	return_if_caches_off
1:	read_cp15 APSR_nzcv, DCTCI
	bne	1b
	maintain ICIALLU, CP15DSB
	mov	pc, lr
end_function

@ For cores with no way to clean the whole cache: reading twice its size pushes every line out.
function flush_by_reading
span		.req	r1
line		.req	r2

	return_if_caches_off
	mov	span, #DEFAULT_READ_SPAN
	mov	line, #DEFAULT_LINE_SIZE
	read_cp15 r3, CTR
	cmp	r3, main_id			@ which is what a missing ID register reads as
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
	return_if_caches_off
	maintain DCCIALL, ICIALLU, CP15DSB
	mov	pc, lr
end_function

@ Here and below, the instruction cache may be on even while CACHES_OFF_FLAG is set.
function flush_whole_dcache_unified
	tst	image_addr, #CACHES_OFF_FLAG
	bne	1f
	maintain DCCIALL, ICIALLU, UCCIALL, CP15DSB
	mov	pc, lr
1:	maintain ICIALLU, CP15DSB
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
