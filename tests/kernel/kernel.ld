ENTRY(kernel_entry)

SECTIONS
{
	.text 0 : { *(.entry) *(.text .text.* .rodata .rodata.*) }
	.data : { *(.data .data.* .bss .bss.* .got) }
	/DISCARD/ : { *(.ARM.exidx*) }
}

ASSERT(SIZEOF(.data) == 0, "the test kernel must hold no variable and no absolute address")
