@ The PE/COFF headers that make the file a UEFI application. Field names are those of the PE format.
@
@ File offsets equal virtual addresses, so firmware lays the image out just as a raw copy does.
@ There are no base relocations: the code runs wherever it is put.

#include "image/layout.h"
#include "lib/assembly.inc"

#define IMAGE_FILE_MACHINE_THUMB	0x01c2	/* what UEFI prescribes for all 32-bit ARM code */
#define IMAGE_FILE_EXECUTABLE_IMAGE	0x0002
#define IMAGE_FILE_LINE_NUMS_STRIPPED	0x0004
#define IMAGE_FILE_32BIT_MACHINE	0x0100
#define IMAGE_FILE_DEBUG_STRIPPED	0x0200
#define PE32_MAGIC			0x010b
#define IMAGE_SUBSYSTEM_EFI_APPLICATION	10
#define IMAGE_SCN_CNT_CODE		0x00000020
#define IMAGE_SCN_CNT_INITIALIZED_DATA	0x00000040
#define IMAGE_SCN_MEM_EXECUTE		0x20000000
#define IMAGE_SCN_MEM_READ		0x40000000
#define IMAGE_SCN_MEM_WRITE		0x80000000

#define DATA_DIRECTORIES		6	/* up to the base relocations; signing fills in the fifth */

.macro section_header name, start, virtual_size, raw_size, characteristics
0:	.ascii	"\name"
	.org	0b + 8
	.word	\virtual_size			@ VirtualSize
	.word	\start				@ VirtualAddress
	.word	\raw_size			@ SizeOfRawData
	.word	\start				@ PointerToRawData
	.word	0, 0				@ PointerToRelocations, PointerToLinenumbers
	.short	0, 0				@ NumberOfRelocations, NumberOfLinenumbers
	.word	\characteristics		@ Characteristics
.endm

	.section .pe_header, "ax"
export pe_header
	.ascii	"PE\0\0"

	.short	IMAGE_FILE_MACHINE_THUMB	@ Machine
	.short	2				@ NumberOfSections
	.word	0				@ TimeDateStamp
	.word	0, 0				@ PointerToSymbolTable, NumberOfSymbols
	.short	section_table - optional_header	@ SizeOfOptionalHeader
	.short	IMAGE_FILE_EXECUTABLE_IMAGE | IMAGE_FILE_LINE_NUMS_STRIPPED | \
		IMAGE_FILE_32BIT_MACHINE | IMAGE_FILE_DEBUG_STRIPPED

optional_header:
	.short	PE32_MAGIC			@ Magic
	.byte	0x02, 0x14			@ linker version
	.word	code_size			@ SizeOfCode
	.word	data_virtual_size		@ SizeOfInitializedData
	.word	0				@ SizeOfUninitializedData
	.word	uefi_image_entry		@ AddressOfEntryPoint
	.word	code_start			@ BaseOfCode
	.word	data_start			@ BaseOfData
	.word	0				@ ImageBase
	.word	SECTION_ALIGNMENT		@ SectionAlignment
	.word	FILE_ALIGNMENT			@ FileAlignment
	.short	0, 0				@ operating system version
	.short	3, 0				@ image version
	.short	0, 0				@ subsystem version
	.word	0				@ Win32VersionValue
	.word	memory_end			@ SizeOfImage
	.word	HEADERS_SIZE			@ SizeOfHeaders
	.word	0				@ CheckSum
	.short	IMAGE_SUBSYSTEM_EFI_APPLICATION	@ Subsystem
	.short	0				@ DllCharacteristics
	.word	0, 0, 0, 0			@ stack and heap, reserve and commit
	.word	0				@ LoaderFlags
	.word	DATA_DIRECTORIES		@ NumberOfRvaAndSizes
	.space	DATA_DIRECTORIES * 8

section_table:
	section_header .text, code_start, code_size, code_size, \
		(IMAGE_SCN_CNT_CODE | IMAGE_SCN_MEM_EXECUTE | IMAGE_SCN_MEM_READ)
	section_header .data, data_start, data_virtual_size, data_raw_size, \
		(IMAGE_SCN_CNT_INITIALIZED_DATA | IMAGE_SCN_MEM_READ | IMAGE_SCN_MEM_WRITE)

	@ Filler, never executed.
	armv7	nop
	armv7	nop
