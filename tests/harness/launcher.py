"""A processor with nothing but dirty RAM from address 0, and launcher.S as its boot loader."""

import struct

from built_image import ROOT, Program
from qemu import MIB, Machine

USER, FIQ, SUPERVISOR, HYP = 0x10, 0x11, 0x13, 0x1a

DIRT = b"\xa5"
SVC_VECTOR = 8


class BareMachine(Machine):
    def __init__(self, cpu="cortex-a15", ram_size=8 * MIB):
        super().__init__("none", cpu, ram_size)
        self.ram_size = ram_size
        self.write(0, DIRT * ram_size)
        self._in_use = []

    def load(self, address, data):
        self.write(address, data)
        self.may_write(address, address + len(data))

    def launcher(self, entry, mode, r0, r1, r2):
        """The arguments for `start` or `boot` that enter `entry` with the interrupts open."""
        program = Program(ROOT / "build/arm/tests/launcher.bin")
        address = self.ram_size - len(program.data)
        self.load(address, program.data)
        self.write(address + program["parameters"], struct.pack("<5I", mode, r0, r1, r2, entry))
        if mode == USER:
            self.may_write(SVC_VECTOR, SVC_VECTOR + 8)
        return "-device", f"loader,addr={address},cpu-num=0"

    def may_write(self, start, end):
        self._in_use.append((start, end))

    def first_stray_write(self):
        """The lowest address that lost its dirt although nobody was to write there, or None."""
        ram = bytearray(self.read(0, self.ram_size))
        for start, end in self._in_use:
            ram[start:end] = DIRT * (end - start)
        rest = len(ram.lstrip(DIRT))
        return hex(self.ram_size - rest) if rest else None
