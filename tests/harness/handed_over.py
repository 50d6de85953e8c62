"""What the EFI stub has left in a machine's RAM, read by offsets as a kernel would."""

import struct
import subprocess
import uuid
from collections import namedtuple

RUNTIME = 1 << 63
PAGE = 0x1000


class Region(namedtuple("Region", "type physical virtual pages attribute")):
    @property
    def end(self):
        return self.physical + self.pages * PAGE


class HandedOver:
    """`regions` is the memory map that /chosen names; `tables` has an address for each GUID."""

    def __init__(self, machine, tree_address):
        self.machine = machine
        (size,) = self.unpack(">I", tree_address + 4)
        self.tree = machine.read(tree_address, size)

        self.map_start = self.chosen_number("korvu,uefi-mmap-start")
        self.map_size = self.chosen_number("korvu,uefi-mmap-size")
        self.stride = self.chosen_number("korvu,uefi-mmap-desc-size")
        self.regions = [Region(*self.unpack("<I4x4Q", self.map_start + offset))
                        for offset in range(0, self.map_size, self.stride)]
        self.runtime_regions = [region for region in self.regions if region.attribute & RUNTIME]

        self.system_table = self.chosen_number("korvu,uefi-system-table")
        count, self.table_list = self.unpack("<2I", self.system_table + 0x40)
        entries = machine.read(self.physical(self.table_list), 20 * count)
        self.tables = {str(uuid.UUID(bytes_le=guid)): address
                       for guid, address in struct.iter_unpack("<16sI", entries)}

    def unpack(self, layout, address):
        return struct.unpack(layout, self.machine.read(address, struct.calcsize(layout)))

    def property(self, node, name):
        listing = subprocess.check_output(["fdtget", "-t", "bu", "-", node, name], input=self.tree)
        return bytes(map(int, listing.split()))

    def chosen_number(self, name):
        return int.from_bytes(self.property("/chosen", name), "big")

    def physical(self, address):
        for region in self.runtime_regions:
            if 0 <= address - region.virtual < region.pages * PAGE:
                return address - region.virtual + region.physical
        return address

    def memory_type(self, start, size):
        """None unless a single region holds the whole range."""
        return next((region.type for region in self.regions
                     if region.physical <= start and start + size <= region.end), None)
