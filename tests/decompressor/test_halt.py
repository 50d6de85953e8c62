"""A damaged image halts, with the message where a debugger finds it, and enters no kernel."""

import lzma
import struct

import pytest
from launcher import SUPERVISOR, BareMachine
from qemu import MIB

KERNEL = 0x8000
SECTION_MAP = KERNEL - 0x4000
LOAD = 2 * MIB
HALT_LOOP_SIZE = 8

CORRUPT = "XZ-compressed data is corrupt"
NOT_XZ = "Input is not in the XZ format (wrong magic bytes)"
UNSUPPORTED = "Input was encoded with settings that are not supported by this XZ decoder"


# Each kind of damage is an offset in the image and the bytes to put there.

def flipped_bit(image, offset):
    return offset, bytes([image.data[offset] ^ 1])


def wrong_magic(image):
    return flipped_bit(image, image["payload_start"])


def damaged_middle(image):
    return flipped_bit(image, (image["payload_start"] + image["payload_end"]) // 2)


def wrong_crc(image):
    """The kernel unpacks whole and would run. Its CRC lies in front of the index and footer."""
    footer = image["unpacked_size_trailer"] - 12
    (index_words,) = struct.unpack_from("<I", image.data, footer + 4)
    return flipped_bit(image, footer - 4 * (index_words + 1) - 1)


def crc64_stream(image):
    return image["payload_start"], lzma.compress(b"kernel", check=lzma.CHECK_CRC64)


def trailer_a_byte_short(image):
    return image["unpacked_size_trailer"], struct.pack("<I", len(image.kernel) - 1)


@pytest.mark.parametrize("damage, message", [
    (wrong_magic, NOT_XZ),
    (damaged_middle, CORRUPT),
    (wrong_crc, CORRUPT),
    (crc64_stream, UNSUPPORTED),
    (trailer_a_byte_short, CORRUPT),
], ids=lambda value: getattr(value, "__name__", ""))
def test_damaged_payload_halts(image, damage, message):
    with BareMachine() as machine:
        machine.load(LOAD, image.data)
        offset, replacement = damage(image)
        machine.write(LOAD + offset, replacement)
        (stated_size,) = struct.unpack("<I", machine.read(LOAD + image["unpacked_size_trailer"], 4))

        # The kernel would end the emulator, and then there are no registers to ask for.
        machine.start(*machine.launcher(LOAD, SUPERVISOR, 0, 0, 0))
        halted = LOAD + image["halted"]
        machine.wait_until(lambda: halted <= machine.registers()[15] < halted + HALT_LOOP_SIZE)

        text = machine.read(machine.registers()[0], 100).partition(b"\0")[0]
        assert text.decode() == message
        machine.may_write(LOAD, LOAD + image["memory_end"])
        machine.may_write(SECTION_MAP, KERNEL + stated_size)
        assert machine.first_stray_write() is None
