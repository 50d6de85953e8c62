"""Reads a kernel, raw or ELF, into the bytes that go to memory and the zeroed memory after them."""

import struct
from collections import namedtuple

Kernel = namedtuple("Kernel", "data bss_size is_elf")

ElfHeader = namedtuple("ElfHeader", "ident type machine version entry phoff shoff flags "
                                    "ehsize phentsize phnum shentsize shnum")
Segment = namedtuple("Segment", "type offset vaddr paddr filesz memsz")
Section = namedtuple("Section", "name type flags addr offset size")

ELF_MAGIC = b"\x7fELF"
ELF_32_BIT_LITTLE_ENDIAN = b"\x01\x01"
EM_ARM = 40
PT_LOAD = 1
SHT_NOBITS = 8
SHF_ALLOC = 2


class BadKernel(Exception):
    """The text goes after the file's name."""


def read_kernel(contents, raw_bss_size, room):
    """`room` is the most that the kernel and its zeroed memory may take together."""
    if not contents:
        raise BadKernel("is empty")
    if not contents.startswith(ELF_MAGIC):
        check_fit(len(contents) + raw_bss_size, room)
        return Kernel(contents, raw_bss_size, is_elf=False)
    try:
        return flatten_elf(contents, room)
    except struct.error:
        raise BadKernel("is an ELF file that is cut short") from None


def check_fit(size, room):
    if size > room:
        raise BadKernel(f"needs {size:,} bytes with its zeroed memory, but only {room:,} fit")


def flatten_elf(contents, room):
    header = ElfHeader(*struct.unpack_from("<16s2H5I5H", contents))
    if header.ident[4:6] != ELF_32_BIT_LITTLE_ENDIAN or header.machine != EM_ARM:
        raise BadKernel("is an ELF file, but not for 32-bit little-endian ARM")

    segments = [without_file_headers(segment, header, contents)
                for segment in read_table(contents, Segment, header.phoff, header.phnum,
                                          header.phentsize)
                if segment.type == PT_LOAD]
    filled = sorted((s for s in segments if s.filesz > 0), key=lambda s: s.paddr)
    if not filled:
        raise BadKernel("is an ELF file with nothing to load")
    first = filled[0]
    if header.entry not in (first.vaddr, first.paddr):
        raise BadKernel(f"has its entry at {header.entry:#x}, "
                        f"not at its first byte, {first.vaddr:#x}")
    if any(s.memsz > 0 and s.paddr < first.paddr for s in segments):
        raise BadKernel("has zeroed memory in front of its first byte")

    data_size = max(s.paddr + s.filesz for s in filled) - first.paddr
    memory_size = max(data_size, *(s.paddr + s.memsz - first.paddr for s in segments if s.memsz))
    check_fit(memory_size, room)

    data = bytearray(data_size)
    for segment in filled:
        (part,) = struct.unpack_from(f"{segment.filesz}s", contents, segment.offset)
        at = segment.paddr - first.paddr
        data[at:at + len(part)] = part
    return Kernel(bytes(data), memory_size - data_size, is_elf=True)


def read_table(contents, entry_type, offset, count, stride):
    layout = f"<{len(entry_type._fields)}I"
    return [entry_type(*struct.unpack_from(layout, contents, offset + i * stride))
            for i in range(count)]


def without_file_headers(segment, header, contents):
    """Linkers like to stretch the first segment back over the ELF headers, which are no kernel."""
    if segment.offset != 0 or segment.filesz == 0:
        return segment
    sections = read_table(contents, Section, header.shoff, header.shnum, header.shentsize)
    starts = [s.offset for s in sections if s.flags & SHF_ALLOC and s.type != SHT_NOBITS and s.size]
    skip = min(min(starts, default=0), segment.filesz)
    return Segment(segment.type, skip, segment.vaddr + skip, segment.paddr + skip,
                   segment.filesz - skip, segment.memsz - skip)
