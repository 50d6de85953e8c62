"""`make image` as a user runs it."""

import lzma
import os
import random
import struct
import subprocess

import pytest
from built_image import make, start_make

ROOM = (32 << 20) - (20 << 10)
RAW = b"not much of a kernel."

ELF_SOURCE = """
    .text
    .global _start, second_word
_start:      .ascii "code"
second_word: .ascii "more"
    .data
    .ascii "data"
    .bss
    .space 0x100
"""


def make_image(kernel, out, bss=""):
    return make("image", f"KERNEL={kernel}", f"OUT={out}", f"KERNEL_BSS={bss}")


def packed(kernel, out, bss=""):
    """Makes the image, and returns the kernel and the size of the zeroed memory that it holds."""
    result = make_image(kernel, out, bss)
    assert result.returncode == 0, result.stderr
    image = out.read_bytes()
    assert f"{len(image):,} bytes" in result.stdout

    (table,) = struct.unpack_from("<I", image, 0x38)
    trailer, bss_size = struct.unpack_from("<2I", image, table + 8)
    # The decoder has the magic bytes too, but not the flags that follow them.
    data = lzma.decompress(image[image.rindex(b"\xfd7zXZ\0\0\1"):trailer])
    assert struct.unpack_from("<I", image, trailer) == (len(data),)
    return data, bss_size


# Each of these returns a routine that creates a kernel file.

def raw(contents):
    return lambda path: path.write_bytes(contents)


def elf(*options, sections=None, byte_order="-EL", edit=lambda contents: contents):
    def create(path):
        scratch = path.with_suffix(".o")
        subprocess.run(["arm-none-eabi-as", byte_order, "-o", scratch], input=ELF_SOURCE,
                       text=True, check=True)
        script = []
        if sections:
            path.with_suffix(".ld").write_text(f"ENTRY(_start) SECTIONS {{ {sections} }}")
            script = ["-T", path.with_suffix(".ld")]
        subprocess.run(["arm-none-eabi-ld", byte_order, *options, *script, scratch, "-o", path],
                       check=True)
        path.write_bytes(edit(path.read_bytes()))
    return create


def placed(text, data, bss):
    return f".text {text} {{ *(.text) }} .data {data} {{ *(.data) }} .bss {bss} {{ *(.bss) }}"


# The kernel file, KERNEL_BSS, and the bytes and zeroed memory that the image must hold.
GOOD = {
    "raw": (raw(RAW), "", RAW, 0),
    "decimal, though it starts with 0": (raw(RAW), "0100", RAW, 100),
    "hexadecimal": (raw(RAW), "0x1aF", RAW, 0x1af),
    "fills the room": (raw(RAW), ROOM - len(RAW), RAW, ROOM - len(RAW)),
    "ELF ignores KERNEL_BSS": (
        elf(sections=placed("0x8000 :", ":", ":")), "5", b"codemoredata", 0x100),
    "ELF with gaps between its segments": (
        elf(sections=placed("0x8000 :", "0x28000 :", "0x48000 :")), "",
        b"codemore".ljust(0x20000, b"\0") + b"data", 0x20100 - 4),
    "ELF that runs at other addresses than it is loaded at": (
        elf(sections=placed("0xc0008000 : AT(0x8000)", "0xffff0000 : AT(0x8010)", ":")), "",
        b"codemore" + bytes(8) + b"data", 0x100),
    "ELF with its headers in the first segment": (
        elf(sections=placed("0x8000 + SIZEOF_HEADERS :", ":", ":")), "", b"codemoredata", 0x100),
}


@pytest.mark.parametrize("create, bss, data, bss_size", GOOD.values(), ids=GOOD)
def test_kernel_is_packed(tmp_path, create, bss, data, bss_size):
    create(tmp_path / "kernel")
    assert packed(tmp_path / "kernel", tmp_path / "out", bss) == (data, bss_size)


# The kernel file, KERNEL_BSS, and what the message must say.
BAD = {
    "missing": (lambda path: None, "", "No such file"),
    "empty": (raw(b""), "", "is empty"),
    "ELF for x86": (elf(edit=lambda file: file[:18] + b"\3\0" + file[20:]), "", "not for 32-bit"),
    "ELF of 64 bits": (elf(edit=lambda file: file[:4] + b"\2" + file[5:]), "", "not for 32-bit"),
    "big-endian ELF": (elf(byte_order="-EB"), "", "not for 32-bit little-endian ARM"),
    "ELF cut short": (elf(edit=lambda file: file[:0x100]), "", "cut short"),
    "entry not first": (elf("--entry=second_word"), "", "not at its first byte"),
    "KERNEL_BSS with a unit": (raw(RAW), "4k", "KERNEL_BSS must be"),
    "negative KERNEL_BSS": (raw(RAW), "-1", "KERNEL_BSS must be"),
    "a byte too large": (raw(RAW), ROOM - len(RAW) + 1, f"only {ROOM:,} fit"),
    "ELF a byte too large": (
        elf(sections=placed("0 :", ":", f"{ROOM - 0x100 + 1} :")), "", f"needs {ROOM + 1:,} bytes"),
}


def check_refusal(result, message):
    assert result.returncode != 0
    (line,) = [line for line in result.stderr.splitlines() if not line.startswith("make: ***")]
    assert message in line


@pytest.mark.parametrize("create, bss, message", BAD.values(), ids=BAD)
def test_bad_input_leaves_out_alone(tmp_path, create, bss, message):
    create(tmp_path / "kernel")
    out = tmp_path / "images/out"
    out.parent.mkdir()
    out.write_bytes(b"the last good image")

    check_refusal(make_image(tmp_path / "kernel", out, bss), message)
    assert list(out.parent.iterdir()) == [out]
    assert out.read_bytes() == b"the last good image"


@pytest.mark.parametrize("out", ["korvu.elf", "korvu"], ids=["by OUT", "by its debug file"])
def test_kernel_is_never_overwritten(tmp_path, out):
    kernel = tmp_path / "korvu.elf"
    kernel.write_bytes(RAW)
    check_refusal(make_image(kernel, tmp_path / out), "would overwrite the kernel")
    assert kernel.read_bytes() == RAW


@pytest.mark.parametrize("out", ["new/", "new/.", "new/deeper/.."])
def test_out_cannot_be_a_folder(tmp_path, out):
    kernel = tmp_path / "kernel"
    kernel.write_bytes(RAW)
    check_refusal(make_image(kernel, f"{tmp_path}/{out}"), "OUT must name a file")
    assert list(tmp_path.iterdir()) == [kernel]


def test_the_kernel_is_named_before_it_is_packed(tmp_path, monkeypatch):
    monkeypatch.delenv("PYTHONUNBUFFERED", raising=False)
    kernel = tmp_path / "kernel"
    kernel.write_bytes(random.Random(1).randbytes(4 << 20))  # a second's work or more
    with start_make("image", f"KERNEL={kernel}", f"OUT={tmp_path}/out") as run:
        assert run.stdout.readline() == f"Packing {kernel}\n"
        assert list(tmp_path.iterdir()) == [kernel]
        run.communicate()


def test_usage():
    check_refusal(make("image"), "KERNEL=FILE OUT=FILE")


def test_image_is_never_stale(tmp_path):
    kernel, out = tmp_path / "kernel", tmp_path / "out"
    for contents, bss_size in [(b"first", 0), (b"other", 0), (b"other", 8)]:
        kernel.write_bytes(contents)
        os.utime(kernel, (0, 0))
        assert packed(kernel, out, bss_size) == (contents, bss_size)


def test_same_kernel_gives_same_bytes_under_any_name(image, tmp_path):
    folder = tmp_path / """it's "$HOME" $(error) `false`; 100% #1"""
    folder.mkdir()
    (folder / "a kernel").write_bytes(image.kernel)
    packed(folder / "a kernel", folder / "new folder/an $image")
    same = (folder / "new folder/an $image").read_bytes() == image.data
    assert same
