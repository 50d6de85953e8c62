"""The real image in QEMU, from either way in to the kernel's first instruction."""

import struct
from collections import namedtuple

import pytest
from built_image import Image
from dtc import compile_tree
from launcher import FIQ, HYP, SUPERVISOR, USER, BareMachine
from qemu import MIB, U_BOOT, VIRT_RAM_BASE, Machine

KERNEL_OFFSET = 0x8000
SECTION_MAP_SIZE = 0x4000
HEAP_SIZE = 0x10000

PSR_CONTROL_BITS = 0x1ff
PSR_F, PSR_I, PSR_A = 0x40, 0x80, 0x100
SCTLR_M, SCTLR_C, SCTLR_I = 0x1, 0x4, 0x1000

MACHINE_TYPE = 0x12345678
BOOT_DATA_ADDRESS = 7 * MIB

WITHOUT_BX = ["sa1100", "sa1110"]
WITH_HYP = ["cortex-a7", "cortex-a15", "max"]
WITH_BX = ["ti925t", "arm926", "arm946", "arm1026", "pxa255", "pxa270", "arm1136", "arm1176",
           "arm11mpcore", "cortex-r5", "cortex-a8", "cortex-a9", *WITH_HYP]

# The image would guess that RAM starts at 0. This tree says otherwise.
TREE_RAM_START = 4 * MIB
TREE_SOURCE = f"""
    #address-cells = <1>;
    #size-cells = <1>;
    chosen {{ }};
    memory {{ device_type = "memory"; reg = <{TREE_RAM_START} {4 * MIB}>; }};
"""


@pytest.fixture(scope="module")
def tree():
    return compile_tree(TREE_SOURCE)


# Where to load the image, given the kernel's address.

def kernels_place(image, kernel):
    return kernel


def far_above(image, kernel):
    return kernel + 2 * MIB


def link_address(image, kernel):
    return 0


def just_above(image, kernel):
    """The kernel ends exactly where the code begins that has yet to run."""
    return kernel + len(image.kernel) - image["fixup_and_unpack"]


def just_below(image, kernel):
    """The heap ends exactly where the section map begins."""
    return kernel - SECTION_MAP_SIZE - HEAP_SIZE - image["stack_end"]


def under_section_map(image, kernel):
    """Switching the caches on before the move would write the map over the running code."""
    return kernel - SECTION_MAP_SIZE - image["boot_entry"]


def across_sections(image, kernel):
    """Below the cached window, with only the start-up code in the first of two sections."""
    return 2 * MIB - image["cpu_cache_dispatch"]


Boot = namedtuple("Boot", "place moves nudge cpu mode boot_data ram_start ram_size",
                  defaults=(0, "cortex-a15", SUPERVISOR, "tree", TREE_RAM_START, 8 * MIB))
MOVES, STAYS = True, False

BOOTS = {
    **{f"{cpu} in the kernel's place": Boot(kernels_place, MOVES, cpu=cpu) for cpu in WITH_BX},
    **{f"{cpu} keeps the guess despite a tree": Boot(kernels_place, MOVES, cpu=cpu, ram_start=0)
       for cpu in WITHOUT_BX},
    **{f"{cpu} far away with no tree": Boot(far_above, STAYS, cpu=cpu, boot_data=None, ram_start=0)
       for cpu in WITHOUT_BX + WITH_BX},

    "other boot data": Boot(far_above, STAYS, boot_data="other", ram_start=0),
    "guess rounds down to 128 MiB": Boot(far_above, STAYS, nudge=64 * MIB, boot_data=None,
                                         ram_start=128 * MIB, ram_size=196 * MIB),

    "link address": Boot(link_address, STAYS),
    "link address, in the way": Boot(link_address, MOVES, boot_data=None, ram_start=0),
    "only 4-aligned": Boot(far_above, STAYS, nudge=4, cpu="arm926"),
    "only 4-aligned, in the way": Boot(kernels_place, MOVES, nudge=4, cpu="arm926"),
    "just clear above": Boot(just_above, STAYS),
    "a word too low": Boot(just_above, MOVES, nudge=-4),
    "just clear below": Boot(just_below, STAYS),
    "a word too high": Boot(just_below, MOVES, nudge=4),
    "under the section map": Boot(under_section_map, MOVES),
    "across two sections": Boot(across_sections, STAYS),

    "user mode": Boot(kernels_place, MOVES, mode=USER),
    "user mode on ARMv4": Boot(far_above, STAYS, cpu="sa1100", mode=USER, ram_start=0),
    "FIQ mode": Boot(kernels_place, MOVES, mode=FIQ),
    **{f"HYP mode on {cpu}": Boot(far_above, STAYS, cpu=cpu, mode=HYP) for cpu in WITH_HYP},
    "HYP mode, the kernel buries the old stub": Boot(kernels_place, MOVES, mode=HYP),
    "HYP mode, under the section map": Boot(under_section_map, MOVES, mode=HYP),
}


def place_after_move(image, load, kernel):
    """Where the first byte of the moved image would lie: the move leaves the headers behind."""
    destination = (kernel + len(image.kernel) + 0x900) & -0x100
    source = (load + image["relocation_check"]) & -32
    return load + destination - source


def check_kernel(machine, report, image, address):
    assert report.number("entered at") == address
    assert report.number("r0") == 0
    assert report.number("sctlr") & (SCTLR_M | SCTLR_C) == 0
    intact = machine.read(address, len(image.kernel)) == image.kernel
    assert intact


def check_processor(report, mode, masks):
    assert report.number("cpsr") & PSR_CONTROL_BITS == mode | masks
    if mode != HYP:
        # It is off at reset, so this shows that the processor was known and had its caches on.
        assert report.number("sctlr") & SCTLR_I


def check_memory(machine, image, place, kernel):
    """The image did its work at `place`, and wrote nowhere but there and for the kernel."""
    assert machine.read(place + image["unpack_output"], 4) == struct.pack("<I", kernel)
    machine.may_write(place + image["boot_entry"], place + image["stack_end"] + HEAP_SIZE)
    machine.may_write(kernel - SECTION_MAP_SIZE, kernel + len(image.kernel))
    assert machine.first_stray_write() is None


@pytest.mark.parametrize("boot", BOOTS.values(), ids=BOOTS)
def test_from_a_boot_loader(image, tree, boot):
    kernel = boot.ram_start + KERNEL_OFFSET
    load = boot.place(image, kernel) + boot.nudge
    boot_data = {"tree": tree, "other": b"no device tree", None: b""}[boot.boot_data]
    r2 = BOOT_DATA_ADDRESS if boot_data else 0

    with BareMachine(boot.cpu, boot.ram_size) as machine:
        machine.load(load, image.data)
        machine.load(r2, boot_data)
        machine.may_write(load, load + image["stack_end"])
        report = machine.boot(*machine.launcher(load, boot.mode, 0xbad, MACHINE_TYPE, r2))

        check_kernel(machine, report, image, kernel)
        assert (report.number("r1"), report.number("r2")) == (MACHINE_TYPE, r2)
        assert machine.read(r2, len(boot_data)) == boot_data
        if boot.mode == HYP:
            check_processor(report, HYP, PSR_A | PSR_I | PSR_F)
        else:
            check_processor(report, SUPERVISOR, PSR_I | PSR_F)
        place = place_after_move(image, load, kernel) if boot.moves else load
        check_memory(machine, image, place, kernel)


def test_the_move_clears_a_kernel_whose_size_takes_four_bytes(image, tmp_path):
    large = Image(image.kernel.ljust(17 * MIB, b"\0"), tmp_path)
    with BareMachine(ram_size=20 * MIB) as machine:
        machine.load(KERNEL_OFFSET, large.data)
        report = machine.boot(*machine.launcher(KERNEL_OFFSET, SUPERVISOR, 0, 0, 0))
        check_kernel(machine, report, large, KERNEL_OFFSET)
        check_memory(machine, large, place_after_move(large, KERNEL_OFFSET, KERNEL_OFFSET),
                     KERNEL_OFFSET)


def test_libfdt_reads_its_stack_guard_from_the_running_image(image, tree):
    """A read through the link address would do no harm here, but on a board it may abort."""
    load = 2 * MIB
    with BareMachine() as machine:
        machine.load(load, image.data)
        machine.load(BOOT_DATA_ADDRESS, tree)
        machine.boot(*machine.launcher(load, SUPERVISOR, 0, 0, BOOT_DATA_ADDRESS))
        slot = machine.read(load + image["stack_guard_slot"], 4)
    assert slot == struct.pack("<I", load + image["__stack_chk_guard"])


# Firmware at hand always has the MMU on, so only the launcher can enter this way.
@pytest.mark.parametrize("mode, masks", [(SUPERVISOR, 0), (HYP, PSR_A | PSR_I | PSR_F)],
                         ids=["supervisor mode keeps its masks", "HYP mode"])
def test_handover_with_the_mmu_off(image, tree, mode, masks):
    kernel = 1 * MIB + KERNEL_OFFSET  # neither the guess nor what the tree says
    load = 3 * MIB

    with BareMachine() as machine:
        machine.load(load, image.data)
        machine.load(BOOT_DATA_ADDRESS, tree)
        report = machine.boot(*machine.launcher(load + image["efi_stub_handover"], mode,
                                                kernel, BOOT_DATA_ADDRESS, len(tree)))

        check_kernel(machine, report, image, kernel)
        assert (report.number("r1"), report.number("r2")) == (0xffffffff, BOOT_DATA_ADDRESS)
        check_processor(report, mode, masks)
        check_memory(machine, image, load, kernel)


def test_from_u_boot(image):
    with Machine("virt") as machine:
        report = machine.boot("-bios", U_BOOT, "-kernel", image.path)

        check_kernel(machine, report, image, VIRT_RAM_BASE + KERNEL_OFFSET)
        assert machine.read(report.number("r2"), 4) == b"\xd0\x0d\xfe\xed"
        assert report.number("cpsr") & 0xff == SUPERVISOR | PSR_I | PSR_F
