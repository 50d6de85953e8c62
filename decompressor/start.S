@ The way from a boot loader to an unpacked kernel. Read it from top to bottom: each routine runs
@ on into the next.

#include "decompressor/registers.inc"
#include "image/layout.h"
#include "lib/assembly.inc"

#define SEMIHOSTING_SVC		0x123456
#define SEMIHOSTING_ENTER_SVC	0x17

#define CACHE_DEFER_HEADROOM	(0x100000 + SECTION_MAP_SIZE)
#define MOVE_STEP		32	/* eight registers, and the HYP vectors stay aligned */

@ reg = the running address that a word of start_up_constants gives as a distance from `origin`.
@ Changes r12.
.macro locate reg, distance, origin
	adr	r12, \origin
	ldr	\reg, [r12, #(\distance - \origin)]
	add	\reg, \reg, r12
.endm

	.text

@ Entered from the boot header, anywhere in RAM and in any mode, with the machine type in r1 and
@ the device tree or other boot data in r2. Settles the mode and finds the kernel's place.
function boot_entry
	@ FIQ mode has an r8 to r12 of its own, so only low registers cross the mode switch.
	mrs	r5, cpsr
	bl	install_hyp_stub
	mov	machine_type, r1
	mov	r6, r2

	tst	r5, #PSR_MODE_PRIVILEGED
	bne	1f
	mov	r0, #SEMIHOSTING_ENTER_SVC
	svc	#SEMIHOSTING_SVC
1:	bl	enter_supervisor_mode
	msr	spsr_fsxc, r5
	mov	tree_pointer, r6

	@ Guess where RAM starts, and let the device tree correct the guess. libfdt returns with
	@ `bx`, so on an ARMv4 without Thumb the guess has to stand.
	bl	reset_stack
	bl	set_stack_guard_slot
	adr	r0, boot_entry
	and	r0, r0, #-RAM_BASE_ALIGNMENT
	mov	r1, tree_pointer
	read_cp15 r2, MIDR
	and	r2, r2, #MIDR_ARCHITECTURE
	cmp	r2, #MIDR_ARCHITECTURE_V4
	blne	find_memory_start
	add	image_addr, r0, #KERNEL_RAM_OFFSET

	@ Switching the caches on writes a section map just below the kernel. If the kernel starts a
	@ little way above us, that could be on top of us: wait until the image is out of the way.
cache_decision:
	adr	r0, cache_decision
	ldr	r1, cache_defer_distance
	subs	r0, image_addr, r0
	cmphi	r1, r0
	orrhi	image_addr, image_addr, #CACHES_OFF_FLAG
	blls	caches_enable
end_function

@ Moves the image above the kernel's end if unpacking would overwrite it, and starts over in the
@ copy, where the test then passes.
function relocation_check
kernel_end	.req	r10
from		.req	r5
to		.req	r6
move_offset	.req	r6

	bl	reset_stack
	bl	read_unpacked_size
	bic	r1, image_addr, #CACHES_OFF_FLAG
	add	kernel_end, r1, r0

	add	r0, sp, #(UNPACK_HEAP_SIZE + SECTION_MAP_SIZE)
	cmp	r1, r0
	bhs	fixup_and_unpack		@ the kernel and its section map lie above our heap
	adr	r0, fixup_and_unpack
	cmp	kernel_end, r0
	bls	fixup_and_unpack		@ the kernel ends below all that has yet to run

	@ MOVE_CODE_ROOM keeps the copy clear of this loop and of the cache clean that follows it.
	add	to, kernel_end, #MOVE_CODE_ROOM
	bic	to, to, #(MOVE_ALIGNMENT - 1)
	adr	from, relocation_check
	bic	from, from, #(MOVE_STEP - 1)

	@ The copy may bury the HYP stub, so this is the last chance to tell it its new address.
	test_hyp_mode r0, spsr
	bne	1f
	running_address r0, hyp_stub_vector_table
	sub	r0, r0, from
	add	r0, r0, to
	bl	hyp_set_vector_base

	@ Copy from the top down, since the two places may overlap. The stack and heap stay behind.
1:	locate	r0, image_end_distance, stack_end_distance
	sub	r0, r0, from
	add	r0, r0, #(MOVE_STEP - 1)
	bic	r0, r0, #(MOVE_STEP - 1)
	mov	lr, from
	add	from, from, r0
	add	to, to, r0
2:	ldmdb	from!, {r0-r3, r9-r12}
	stmdb	to!, {r0-r3, r9-r12}
	cmp	from, lr
	bhi	2b

	mov	r0, to
	sub	move_offset, to, from
	add	r1, sp, move_offset
	bl	caches_clean_range
	adr	r0, relocation_check
	add	pc, r0, move_offset

	.unreq	kernel_end
	.unreq	from
	.unreq	to
	.unreq	move_offset
end_function

@ Makes the compiled code runnable where the image now lies and has it unpack the kernel.
@ efi_stub_handover joins here. Needs the stack pointer at the stack end.
function fixup_and_unpack
load_delta	.req	r0
bss_cursor	.req	r2
bss_limit	.req	r3
own_data	.req	r5	@ opens with the address table; the BSS, stack and heap follow
slot_limit	.req	r6
slot		.req	r9

	adr	r12, start_up_constants
	ldm	r12, {r1, bss_cursor, bss_limit, own_data, slot_limit}
	subs	load_delta, r12, r1
	beq	2f
	add	bss_cursor, bss_cursor, load_delta
	add	bss_limit, bss_limit, load_delta
	add	own_data, own_data, load_delta
	add	slot_limit, slot_limit, load_delta
	mov	slot, own_data
1:	ldr	r1, [slot]
	add	r1, r1, load_delta
	str	r1, [slot], #4
	cmp	slot, slot_limit
	blo	1b

	@ The last step may run over into the bottom of the stack, which holds nothing yet.
2:	mov	r9, #0
	mov	r10, #0
	mov	r11, #0
	mov	r12, #0
3:	stmia	bss_cursor!, {r9-r12}
	cmp	bss_cursor, bss_limit
	blo	3b

	tst	image_addr, #CACHES_OFF_FLAG
	bic	image_addr, image_addr, #CACHES_OFF_FLAG
	blne	caches_enable

	mov	r0, image_addr
	mov	r1, sp
	add	r2, sp, #UNPACK_HEAP_SIZE
	mov	r3, machine_type
	bl	unpack_kernel

	bl	read_unpacked_size
	add	r1, image_addr, r0
	mov	r0, image_addr
	bl	caches_clean_range

	@ Our memory becomes the kernel's. A dirty line could later land on what it stores there.
	mov	r0, own_data
	add	r1, sp, #UNPACK_HEAP_SIZE
	bl	caches_clean_range
	b	enter_kernel

	.unreq	load_delta
	.unreq	bss_cursor
	.unreq	bss_limit
	.unreq	own_data
	.unreq	slot_limit
	.unreq	slot
end_function

@ Points sp at the stack end of the running image, which is also where its heap starts. Changes r12.
function reset_stack
	locate	sp, stack_end_distance, stack_end_distance
	mov	pc, lr
end_function

@ Returns the kernel's unpacked size in r0. The trailer need not be aligned. Changes r1, r2 and r12.
function read_unpacked_size
	locate	r1, trailer_distance, trailer_distance
	ldrb	r0, [r1]
	.irp	byte, 1, 2, 3
	ldrb	r2, [r1, #\byte]
	orr	r0, r0, r2, lsl #(8 * \byte)
	.endr
	mov	pc, lr
end_function

@ Written as a distance, since the link refuses an absolute address in the code.
#define LINK_ADDRESS(symbol)	(symbol - boot_entry + HEADERS_SIZE)

export start_up_constants
	@ Link addresses, of use only with the load delta.
			.word	LINK_ADDRESS(start_up_constants)
			.word	LINK_ADDRESS(bss_start)
			.word	LINK_ADDRESS(bss_end)
			.word	LINK_ADDRESS(global_offset_table)
			.word	LINK_ADDRESS(global_offset_table_end)
	@ Distances, which hold before the fix-up and in a moved copy.
stack_end_distance:	.word	stack_end - .
image_end_distance:	.word	image_end - stack_end_distance
cache_defer_distance:	.word	bss_end + CACHE_DEFER_HEADROOM - cache_decision
trailer_distance:	.word	unpacked_size_trailer - .
