"""The real image under EDK II and under U-Boot's UEFI."""

import hashlib
import random
import re
import struct
import subprocess

import pytest
from dtc import compile_tree, with_length
from firmware import EDK2, RNG, SCREEN, fat_disk, stub_messages, tpm
from handed_over import HandedOver
from qemu import MIB, U_BOOT, VIRT_RAM_BASE, Machine

MEMORY_MAP = "87e938e2-04c0-4aea-a913-c965713e055c"
CPU_STATE = "ef79e4aa-3c3d-4989-b902-07a943e550d2"
MEMRESERVE = "888eb0c6-8ede-4ff5-a8f0-9aee5cb977c2"
INITRD = "5568e427-68fc-4f3d-ac74-ca555231cc68"
RANDOM_SEED = "1ce1e5bc-7ceb-42f2-81e5-8aadf180f57b"
SCREEN_RECORD = "e03fc20a-85dc-406e-b90e-4ab502371d95"
EVENT_LOG = "b7799cb0-eca2-4943-9667-1fae07b747fa"
FINAL_EVENTS = "1e2ed096-30e2-4254-bd89-863bbef82325"

SUPERVISOR, HYP, MODE_MASK = 0x13, 0x1a, 0x1f
SCTLR_M, SCTLR_C = 0x1, 0x4
LOADER_DATA, ACPI_RECLAIM = 2, 9
BUS_MASTER = 0x4

# The device path of QEMU's FAT disk, on the first virtio transport.
DISK_PATH = ("VenHw(837DCA9E-E874-4D82-B29A-23FE0E23D1E2,003E000A00000000)"
             "/HD(1,MBR,0xBE1AFDFA,0x3F,0xFBFC1)")
OWN_TREE = compile_tree('model = "from a file"; chosen { bootargs = "replaced"; };')
OWN_INITRD = random.Random(1).randbytes(300_001)


def check_hand_over(machine, report, image, mode=SUPERVISOR):
    """What holds for every boot. Returns the HandedOver."""
    kernel = report.number("entered at")
    assert kernel % (2 * MIB) == 0x8000
    assert (report.number("r0"), report.number("r1")) == (0, 0xffffffff)
    assert report.number("cpsr") & MODE_MASK == mode
    assert report.number("sctlr") & (SCTLR_M | SCTLR_C) == 0
    intact = machine.read(kernel, len(image.kernel)) == image.kernel
    assert intact

    found = HandedOver(machine, report.number("r2"))
    assert machine.read(found.system_table, 8) == b"IBI SYST"
    assert found.memory_type(kernel - 0x5000, 32 * MIB) == LOADER_DATA
    assert found.memory_type(report.number("r2"), 2 * MIB) == LOADER_DATA

    # The table and /chosen tell of one map, which is late enough to hold its own memory.
    record = found.tables[MEMORY_MAP]
    assert found.map_start == record + 24
    assert found.unpack("<3I", record) == (found.map_size, found.stride, 1)
    assert found.chosen_number("korvu,uefi-mmap-desc-ver") == 1
    assert found.memory_type(record, 24 + found.map_size) == ACPI_RECLAIM

    cpsr_before, sctlr_before, cpsr_after, sctlr_after = found.unpack("<4I",
                                                                      found.tables[CPU_STATE])
    assert cpsr_before & MODE_MASK == cpsr_after & MODE_MASK == mode
    assert sctlr_before & sctlr_after & SCTLR_M
    assert machine.read(found.tables[MEMRESERVE], 16) == bytes(16)
    return found


def check_virtual_addresses(found):
    end = 0x20000000
    assert found.runtime_regions
    for region in found.runtime_regions:
        assert end <= region.virtual < end + 2 * MIB
        assert (region.virtual - region.physical) % 0x10000 == 0
        end = region.virtual + region.end - region.physical
    assert found.table_list < VIRT_RAM_BASE, "the firmware has not taken up the addresses"


def ram_disk(found):
    base, size = found.unpack("<2I", found.tables[INITRD])
    assert found.memory_type(base, size) == LOADER_DATA
    return found.machine.read(base, size)


def from_shell(machine, image, command, files):
    script = f"fs0:\r\n{command}\r\necho Back with %lasterror%\r\n".encode()
    return *EDK2, *fat_disk(machine, {"korvu.efi": image.data, "startup.nsh": script, **files})


def test_edk2_with_a_command_line(image):
    command_line = 'root=/dev/sda2 title="café noir" efi=debug'
    with Machine("virt") as machine:
        report = machine.boot(*EDK2, "-kernel", image.path,
                              "-append", command_line.encode("latin-1"))
        found = check_hand_over(machine, report, image)
        check_virtual_addresses(found)
        assert found.property("/chosen", "bootargs") == command_line.encode() + b"\0"
        assert found.property("/", "#address-cells") and b"pl011" in found.tree
        assert not {INITRD, SCREEN_RECORD, EVENT_LOG} & found.tables.keys()
        kernel = report.number("entered at")
        assert stub_messages(machine) == [
            "Booting Korvu Kernel...",
            f"DEBUG: image addr == {kernel:#x}, reserve_addr == {kernel - 0x5000:#x}",
            "Entering in SVC mode with MMU enabled",
            "Using DTB from configuration table",
            "Exiting boot services..."]


def with_every_device(machine, image):
    (machine.folder / "initrd").write_bytes(OWN_INITRD)
    report = machine.boot(*EDK2, *SCREEN, *RNG, *tpm(machine), "-kernel", image.path,
                          "-initrd", "initrd", "-append", "video=efifb:640x480")
    return check_hand_over(machine, report, image)


def test_edk2_with_every_device(image):
    with Machine("virt") as machine:
        found = with_every_device(machine, image)
        assert ram_disk(found) == OWN_INITRD

        seed_size, seed = found.unpack("<I32s", found.tables[RANDOM_SEED])
        assert seed_size == 32 and len(set(seed)) > 16

        screen = found.unpack("<15xB2x3H4xI4xH8B", found.tables[SCREEN_RECORD])
        assert screen == (0x70, 640, 480, 32, 640 * 480 * 4, 640 * 4, 8, 16, 8, 8, 8, 0, 8, 24)


def test_edk2_measures_into_its_tpm(image):
    with Machine("virt") as machine:
        found = with_every_device(machine, image)
        # This table is the firmware's own, so no fault of the stub's can lead to the skip.
        if FINAL_EVENTS not in found.tables:
            pytest.skip("this build of EDK II offers no TPM")

        # The options are measured before the log is copied, so theirs is its last record. The RAM
        # disk comes after, and so only into the firmware's table of final events.
        log_size, repeated, version = found.unpack("<2IB", found.tables[EVENT_LOG])
        log = machine.read(found.tables[EVENT_LOG] + 9, log_size)
        assert version == 2 and log[32:48] == b"Spec ID Event03\0"
        assert log.endswith(struct.pack("<2I", 0x8f3b22ed, 26) + b"LOADED_IMAGE::LoadOptions\0")
        options = found.property("/chosen", "bootargs").decode().encode("utf-16-le")
        assert hashlib.sha256(options).digest() in log

        later = machine.read(found.tables[FINAL_EVENTS] + 16 + repeated, 300)
        assert later.startswith(struct.pack("<2I", 9, 6))
        assert hashlib.sha256(OWN_INITRD).digest() in later
        assert struct.pack("<2I", 0x8f3b22ec, 13) + b"Korvu initrd\0" in later


def test_edk2_lists_modes_and_stops_a_bridge(image):
    """These reach services that no other boot does, and so check their declarations."""
    with Machine("virt,highmem=off") as machine:
        report = machine.boot(*EDK2, *SCREEN, "-device", "pci-bridge,id=bridge,chassis_nr=1",
                              "-device", "virtio-rng-pci,bus=bridge,addr=1",
                              "-trace", "pci_cfg_write", "-D", "trace", "-kernel", image.path,
                              "-append", "quiet video=efifb:list efi=disable_early_pci_dma")
        check_hand_over(machine, report, image)
        assert "Mode   0   : Resolution 640x480-bgr\n" in machine.console()
        assert stub_messages(machine) == []
        trace = (machine.folder / "trace").read_text()
        commands = re.findall(r"pci-bridge \S+ @0x4 <- (\w+)", trace)
        assert [int(command, 16) & BUS_MASTER for command in commands[-2:]] == [BUS_MASTER, 0]


def test_edk2_shell_with_files(image):
    first, second = random.Random(2).randbytes(5001), random.Random(3).randbytes(70_000)
    command = f"korvu.efi dtb=own.dtb initrd=/boot/first initrd={DISK_PATH}/second efi=novamap"
    with Machine("virt") as machine:
        files = {"own.dtb": OWN_TREE, "boot/first": first, "second": second}
        found = check_hand_over(machine, machine.boot(*from_shell(machine, image, command, files)),
                                image)
        assert found.property("/", "model") == b"from a file\0"
        assert found.property("/chosen", "bootargs") == command.encode() + b"\0"
        assert ram_disk(found) == first + second
        assert all(region.virtual == region.physical for region in found.runtime_regions)


# The file, and the messages in front of the two that every such failure ends with.
DAMAGED_TREES = {
    "cut": (OWN_TREE[:-1], ["ERROR: Truncated device tree! foo!"]),
    # The list is empty and follows the 40-byte header. This makes its terminator's size 1.
    "reservations without an end": (OWN_TREE[:55] + b"\1" + OWN_TREE[56:], []),
    "property that leads to itself": (with_length(OWN_TREE, b"from a file", 0xfffffff4), []),
    "property of negative length": (with_length(OWN_TREE, b"replaced", 0xfffffffc), []),
}


@pytest.mark.parametrize("tree, messages", DAMAGED_TREES.values(), ids=DAMAGED_TREES)
def test_edk2_shell_gets_control_back_after_a_damaged_tree(image, tree, messages):
    with Machine("virt") as machine:
        machine.start(*from_shell(machine, image, "korvu.efi quiet dtb=bad.dtb", {"bad.dtb": tree}))
        machine.wait_until(lambda: "\nBack with 0x80000001\n" in machine.console())
        assert stub_messages(machine) == [*messages,
                                          "ERROR: Unable to construct new device tree.",
                                          "ERROR: Failed to update FDT and exit boot services"]


@pytest.mark.parametrize("board, mode, name", [("virt", SUPERVISOR, "SVC"),
                                               ("virt,virtualization=on", HYP, "HYP")])
def test_u_boot(image, board, mode, name):
    with Machine(board) as machine:
        report = machine.boot("-bios", U_BOOT,
                              *fat_disk(machine, {"EFI/BOOT/BOOTARM.EFI": image.data}))
        check_virtual_addresses(check_hand_over(machine, report, image, mode))
        assert f"Entering in {name} mode with MMU enabled" in stub_messages(machine)


def test_a_signed_image_still_boots_both_ways(image, tmp_path):
    for command in ("openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=a -keyout key -out cert",
                    f"sbsign --key key --cert cert --output signed {image.path}",
                    "sbverify --cert cert signed"):
        result = subprocess.run(command.split(), cwd=tmp_path, capture_output=True, text=True)
        assert result.returncode == 0 and "warning" not in result.stderr, result.stderr

    with Machine("virt") as machine:
        check_hand_over(machine, machine.boot(*EDK2, "-kernel", tmp_path / "signed"), image)
    with Machine("virt") as machine:
        kernel = machine.boot("-kernel", tmp_path / "signed").number("entered at")
        assert machine.read(kernel, len(image.kernel)) == image.kernel
