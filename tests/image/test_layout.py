"""The file as its readers see it: a boot loader, UEFI firmware and the xz tool."""

import struct
import subprocess

HEAP_SIZE = 0x10000


def words(image, offset, count):
    return list(struct.unpack_from(f"<{count}I", image.data, offset))


def test_boot_header(image):
    assert image.data.startswith(b"MZ")
    assert words(image, 0, 16) == [
        *[0xe2255a4d] * 2,  # eor r5, r5, #0x4d000
        *[0xe1a00000] * 6,  # mov r0, r0
        0xea0003f6,         # b 0x1000
        0x016f2818, 0, len(image.data), 0x04030201, 0x45454545, image["extra_table"], 0x40,
    ]


def test_magic_table_leads_to_the_kernels_size(image):
    (table,) = words(image, 0x38, 1)
    assert table % 4 == 0
    count, tag, trailer, *rest = struct.unpack_from("<I4s5I", image.data, table)
    assert (count, tag, rest) == (6, b"QZTB", [0, 0x8000, HEAP_SIZE, 0])
    assert words(image, trailer, 1) == [len(image.kernel)]


def test_pe_headers(image):
    data = image["global_offset_table"]
    code_size = data - 0x1000
    (size_of_image,) = words(image, 0x90, 1)
    data_size = size_of_image - data

    def section(name, virtual_size, start, raw_size, characteristics):
        return ("8s8I", name.ljust(8, b"\0"), virtual_size, start, raw_size, start, 0, 0, 0,
                characteristics)

    fields = {
        "Signature": ("4s", b"PE\0\0"),
        "Machine, NumberOfSections": ("2H", 0x1c2, 2),
        "TimeDateStamp, symbol table": ("3I", 0, 0, 0),
        "SizeOfOptionalHeader, Characteristics": ("2H", 0x90, 0x306),
        "Magic, linker version": ("H2B", 0x10b, 2, 20),
        "sizes of code, data and uninitialised data": ("3I", code_size, data_size, 0),
        "AddressOfEntryPoint": ("I", image["uefi_image_entry"]),
        "BaseOfCode, BaseOfData, ImageBase": ("3I", 0x1000, data, 0),
        "SectionAlignment, FileAlignment": ("2I", 0x1000, 0x200),
        "versions": ("6HI", 0, 0, 3, 0, 0, 0, 0),
        "SizeOfImage, SizeOfHeaders, CheckSum": ("3I", size_of_image, 0x1000, 0),
        "Subsystem, DllCharacteristics": ("2H", 10, 0),
        "stack, heap, LoaderFlags": ("5I", 0, 0, 0, 0, 0),
        "data directories": ("I48s", 6, bytes(48)),
        "code section": section(b".text", code_size, 0x1000, code_size, 0x60000020),
        "data section": section(b".data", data_size, data, len(image.data) - data, 0xc0000040),
        "two no-ops": ("2I", 0xe320f000, 0xe320f000),
    }
    offset = 0x40
    for name, (layout, *expected) in fields.items():
        assert list(struct.unpack_from("<" + layout, image.data, offset)) == expected, name
        offset += struct.calcsize("<" + layout)
    assert not any(image.data[offset:0x1000])


def test_firmware_is_asked_for_all_the_memory_in_use(image):
    (size_of_image,) = words(image, 0x90, 1)
    assert size_of_image >= image["stack_end"] + HEAP_SIZE
    assert size_of_image % 0x1000 == image["global_offset_table"] % 0x1000 == 0
    assert len(image.data) % 0x200 == 0


def test_payload_is_a_standard_stream(image, tmp_path):
    stream = tmp_path / "kernel.xz"
    stream.write_bytes(image.data[image["payload_start"]:image["unpacked_size_trailer"]])
    intact = subprocess.check_output(["xz", "--decompress", "--stdout", stream]) == image.kernel
    assert intact

    listing = subprocess.check_output(["xz", "--robot", "--list", "-vv", stream], text=True)
    (block,) = [line.split("\t") for line in listing.splitlines() if line.startswith("block")]
    assert "CRC32" in block
    assert block[-1] == "--arm --lzma2=dict=32MiB"
