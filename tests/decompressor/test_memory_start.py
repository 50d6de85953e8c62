"""find_memory_start as it is in the image, with the real libfdt and before any fix-up."""

import pytest
from dtc import compile_tree, with_length
from processor import LR, PAGE, PC, SP, Processor

BASE = 0x82345000
TREE = 0x70000000
GUESS = 0x80000000
WIDE = "#address-cells = <2>; #size-cells = <2>;"


def memory(reg, name="memory", device_type='"memory"', more=""):
    return f"{name} {{ device_type = {device_type}; reg = <{reg}>; {more} }};"


def usable(cells):
    return f"chosen {{ korvu,usable-memory-range = <{cells}>; }};"


LOW = memory("0x40000000 0x10000000", "low")
LOW_REG = bytes.fromhex("40000000 10000000")
LARGE = memory("0x80000000 0x40000000")

CASES = {
    "no memory node": ("", GUESS),
    "guess at a bank's start, after a lower bank": (LOW + memory("0x80000000 1"), GUESS),
    "guess in a bank's last byte": (memory("0x70000000 0x10000001"), GUESS),
    "guess at a bank's end": (memory("0x70000000 0x10000000"), 0x70000000),
    "lowest of several nodes": (memory("0x90000000 1", "a") + LOW + memory("0x50000000 1"),
                                0x40000000),
    "lowest of several entries": (memory("0x90000000 1 0x50000000 1 0x60000000 1"), 0x50000000),
    "nested node": (f"bus {{ {LOW} }};", 0x40000000),
    "rounded up to 2 MiB": (memory("0x80000001 0x1000000"), 0x80200000),
    "RAM at 0": (memory("0 0x1000000"), 0),
    "empty bank": (memory("0x40000000 0 0x50000000 1"), 0x50000000),
    "incomplete last entry": (memory("0x50000000 1 0x40000000"), 0x50000000),
    "bank that ends at 4 GiB": (LOW + memory("0x70000000 0x90000000"), GUESS),
    "highest start that can be rounded": (memory("0xffe00000 0x200000"), 0xffe00000),
    "start that would round to 0": (memory("0xffe00001 0x1000"), GUESS),

    "usable memory in place of reg":
        (memory("0x80000000 1", more="korvu,usable-memory = <0x90000000 1>;"), 0x90000000),
    "empty usable memory hides reg": (memory("0x40000000 1", more="korvu,usable-memory;"), GUESS),
    "no reg": ('a { device_type = "memory"; };' + LOW, 0x40000000),
    "no device type": ("memory { reg = <0x40000000 1>; };", GUESS),
    "longer device type": (memory("0x40000000 1", device_type='"memory-controller"'), GUESS),
    # The padding after it would supply the NUL.
    "unterminated device type": (memory("0x40000000 1", device_type="[6d656d6f7279]"), GUESS),

    "bank above 4 GiB": (WIDE + memory("1 0x40000000 0 1  0 0x50000000 0 1"), 0x50000000),
    "size of 4 GiB": (WIDE + memory("0 0x90000000 1 0"), 0x90000000),
    "guess in a bank past 4 GiB": (WIDE + memory("0 0x40000000 1 0"), GUESS),
    "wide address only": ("#address-cells = <2>;" + memory("0 0x40000000 1"), 0x40000000),
    "wide size only": ("#size-cells = <2>;" + memory("0x40000000 0 1"), 0x40000000),
    "short cell count": ("#address-cells = [000002];" + LOW, 0x40000000),
    "three address cells": ("#address-cells = <3>;" + memory("0 0x40000000 0x40000000 1"), GUESS),
    "three size cells": ("#size-cells = <3>;" + memory("0x40000000 0 1 1"), GUESS),
    "no address cells": ("#address-cells = <0>;" + LOW, GUESS),
    "no size cells": ("#size-cells = <0>;" + memory("0x50000000 0x10"), GUESS),
    "no cells at all": ("#address-cells = <0>; #size-cells = <0>;" + LOW, GUESS),

    "range overrules a good guess": (usable("0x90000000 0x8000000") + LARGE, 0x90000000),
    "range starts below the bank": (usable("0x30000000 0x20000000") + LOW, 0x40000000),
    "range starts at the bank's end": (usable("0x50000000 0x1000000") + LOW, GUESS),
    "range ends at the bank's start": (usable("0x30000000 0x10000000") + LOW, GUESS),
    "range that ends at 4 GiB": (usable("0x90000000 0x70000000") + LOW + LARGE, 0x90000000),
    "second range": (usable("0x90000000 1 0x40000000 1") + LOW + LARGE, 0x90000000),
    "empty range": (usable("0x40000000 0") + LOW, GUESS),
    "range above 4 GiB": (WIDE + usable("1 0x40000000 0 1") + memory("0 0x40000000 2 0"), GUESS),
    "incomplete range": (usable("0x90000000") + LOW, 0x40000000),
}


def processor_with(image, tree):
    """The tree cannot be written, and nothing is mapped at the link addresses."""
    processor = Processor({})
    processor.map(BASE, image["data_start"], writable=False)
    processor.map(BASE + image["data_start"], image["stack_end"] - image["data_start"])
    processor.map(TREE, PAGE, writable=False)
    processor.write(BASE, image.data)
    processor.write(TREE, tree)
    processor[SP] = BASE + image["stack_end"]
    processor.call(BASE + image["set_stack_guard_slot"])
    return processor


@pytest.mark.parametrize("name", CASES)
def test_the_tree_corrects_only_a_wrong_guess(image, name):
    source, expected = CASES[name]
    processor = processor_with(image, compile_tree(source))
    assert hex(processor.call(BASE + image["find_memory_start"], GUESS, TREE)) == hex(expected)


@pytest.mark.parametrize("pointer, contents", [
    pytest.param(0, b"", id="null"),
    pytest.param(TREE, b"no device tree", id="other boot data"),
    pytest.param(TREE, bytes.fromhex("d00dfeed") + bytes(36), id="nothing but the magic"),
])
def test_the_guess_stands_without_a_tree(image, pointer, contents):
    processor = processor_with(image, contents)
    assert processor.call(BASE + image["find_memory_start"], GUESS, pointer) == GUESS


@pytest.mark.parametrize("value, length", [
    pytest.param(b"memory\0", 0xfffffff4, id="property that leads to itself"),
    pytest.param(LOW_REG, 0xfffffff4, id="reg that leads to itself"),
    pytest.param(LOW_REG, 0xfffffffc, id="reg that ends in its own header"),
])
def test_the_guess_stands_if_a_property_s_length_is_negative(image, value, length):
    processor = processor_with(image, with_length(compile_tree(LOW), value, length))
    assert processor.call(BASE + image["find_memory_start"], GUESS, TREE) == GUESS


def test_a_negative_length_from_libfdt_is_no_count(image):
    """Our libfdt hands out none, so its answer is forged, with a value that cannot be read."""
    processor = processor_with(image, compile_tree(LOW))

    def answer():
        if processor.read_string(processor[2]) == "reg":
            processor.write(processor[3], b"\xfc\xff\xff\xff")
            processor[0], processor[PC] = TREE + PAGE, processor[LR]

    processor.at(BASE + image["fdt_getprop"], answer)
    assert processor.call(BASE + image["find_memory_start"], GUESS, TREE) == GUESS


def test_a_failed_stack_check_in_libfdt_halts_even_before_the_fix_up(image):
    processor = processor_with(image, compile_tree(LOW))
    # To a caller of this routine, a changed guard looks like a smashed frame.
    processor.at(BASE + image["fdt_next_tag"],
                 lambda: processor.write(BASE + image["__stack_chk_guard"], b"oops"))
    processor.at(BASE + image["halted"], processor.stop)
    processor.run(BASE + image["find_memory_start"], GUESS, TREE)
    assert processor[PC] == BASE + image["halted"]
    assert processor.read_string(processor[0]) == "detected buffer overflow"
