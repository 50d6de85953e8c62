"""When the start-up code calls the cache routines, and on what.

Each test is a whole boot. Nothing is mapped at the link addresses, so using one is an error.
"""

from functools import partial

import pytest
from built_image import Image
from dtc import compile_tree
from processor import A_MASKED, CORTEX_A15, F_MASKED, HYP, I_MASKED, PC, SVC, Processor

# The tree hides the first 2 MiB of RAM, so that an image can also lie well below the kernel.
RAM, RAM_SIZE = 0x60000000, 0x400000
KERNEL = 0x60208000
TREE = 0x603f0008
TREE_SOURCE = 'memory { device_type = "memory"; reg = <0x60200000 0x200000>; };'
FAR = 0x60300020
MACHINE_TYPE = 0x8e0
SCTLR_M, SCTLR_C, SCTLR_TE = 1, 4, 1 << 30


@pytest.fixture(scope="module")
def image(image, tmp_path_factory):
    """Unicorn unpacks slowly, and never runs the kernel."""
    return Image(image.kernel[:1501], tmp_path_factory.mktemp("small"))


class Boot:
    """`steps` lists the cache calls, the overlap checks and the unpacking, in order."""

    def __init__(self, image, base, mode=SVC, **system):
        self.image, self.base, self.steps = image, base, []
        self.running_at = base
        self.tree = compile_tree(TREE_SOURCE)
        self.processor = Processor({**CORTEX_A15, **system}, mode)
        self.processor.map(RAM, RAM_SIZE)
        self.processor.write(TREE, self.tree)
        self.processor.load(image, base)
        self.processor.at(KERNEL, self.stop_if_unpacked)
        self.watch(base)

    def watch(self, base):
        """The copy overlaps the original, so an address means a routine only in the running one."""
        processor = self.processor

        def note(describe):
            if self.running_at == base:
                self.steps.append(describe())

        for symbol, describe in {
            "relocation_check": lambda: "check",
            "caches_enable": lambda: "enable",
            "caches_clean_range": lambda: clean(processor[0], processor[1], processor[4] & 1),
            "unpack_kernel": lambda: "unpack",
            "caches_disable": lambda: "disable",
        }.items():
            processor.at(base + self.image[symbol], partial(note, describe))

    def expect_move(self):
        """Returns where the first byte of the image would be if all of it were copied."""
        destination = KERNEL + len(self.image.kernel) + 0x900 & ~0xff
        source = self.base + self.image["relocation_check"] & ~0x1f
        copy = self.base + destination - source
        self.processor.expect_code(self.image, copy)
        self.processor.at(copy + self.image["relocation_check"], partial(self.enter_copy, copy))
        self.watch(copy)
        return copy, destination

    def enter_copy(self, copy):
        start = self.image["relocation_check"]
        if self.processor.read(copy + start, 16) == self.image.data[start:start + 16]:
            self.running_at = copy

    def stop_if_unpacked(self):
        """The image itself may be running at the kernel's address."""
        if self.processor.read(KERNEL, len(self.image.kernel)) == self.image.kernel:
            self.processor.stop()

    def from_boot_loader(self):
        self.processor.run(self.base, 0xbad, MACHINE_TYPE, TREE)
        self.check_hand_over(MACHINE_TYPE)

    def from_efi_stub(self):
        self.processor.run(self.base + self.image["efi_stub_handover"], KERNEL, TREE,
                           len(self.tree))
        self.check_hand_over(0xffffffff)

    def check_hand_over(self, machine_type):
        assert [self.processor[n] for n in (0, 1, 2, PC)] == [0, machine_type, TREE, KERNEL]
        assert self.processor.system["SCTLR"] & (SCTLR_M | SCTLR_C) == 0

    def last_steps(self):
        own_data = (self.running_at + self.image["data_start"],
                    self.running_at + self.image["stack_end"] + 0x10000)
        return ["unpack", clean(KERNEL, KERNEL + len(self.image.kernel)), clean(*own_data),
                "disable"]

    def hyp_trace(self):
        return [entry for entry in self.processor.trace
                if entry.startswith(("HVBAR", "HSCTLR", "hvc", "eret"))]


def clean(start, end, caches_off=False):
    return f"clean {start:x}..{end:x}" + (" with the caches off" if caches_off else "")


def kernel_end(image):
    return KERNEL + len(image.kernel) + 3 & ~3


# Name: where the image is loaded, whether the caches wait for the fix-up, whether the image moves.
PLACES = {
    "far above the kernel": (lambda image: FAR, False, False),
    "kernel ends at the fix-up code":
        (lambda image: kernel_end(image) - image["fixup_and_unpack"], False, False),
    "kernel ends inside the fix-up code":
        (lambda image: kernel_end(image) - image["fixup_and_unpack"] - 4, False, True),
    "kernel starts at the running code":
        (lambda image: KERNEL - image["cache_decision"], False, True),
    "kernel starts just above the running code":
        (lambda image: KERNEL - image["cache_decision"] - 4, True, True),
    "section map would touch the heap":
        (lambda image: KERNEL - 0x14000 - image["stack_end"] + 8, True, True),
    "section map just clears the heap":
        (lambda image: KERNEL - 0x14000 - image["stack_end"], True, False),
    "kernel just inside the headroom":
        (lambda image: KERNEL - 0x104000 - image["bss_end"] + 8, True, False),
    "kernel just past the headroom":
        (lambda image: KERNEL - 0x104000 - image["bss_end"], False, False),
}


@pytest.mark.parametrize("place", PLACES)
def test_caches_come_on_early_unless_the_section_map_could_hit_the_image(image, place):
    base_of, deferred, moves = PLACES[place]
    boot = Boot(image, base_of(image))
    move = []
    if moves:
        copy, destination = boot.expect_move()
        move = [clean(destination, copy + image["stack_end"], caches_off=deferred), "check"]
    boot.from_boot_loader()

    start = ["check", *move, "enable"] if deferred else ["enable", "check", *move]
    assert boot.steps == start + boot.last_steps()
    assert boot.processor.control == SVC | I_MASKED | F_MASKED


def test_the_hyp_stub_follows_a_move_that_buries_it(image):
    boot = Boot(image, KERNEL - image["boot_entry"], HYP)
    copy, _ = boot.expect_move()
    boot.from_boot_loader()

    assert boot.hyp_trace() == f"""
        HVBAR={boot.base + image["hyp_stub_vector_table"]:x} HSCTLR=0 eret
        hvc HVBAR={copy + image["hyp_stub_vector_table"]:x} eret
        hvc HVBAR={copy + image["hyp_exit_vectors"]:x} eret hvc""".split()
    assert boot.processor.mode == HYP


# The register that does not govern the mode says the opposite of the one that does.
@pytest.mark.parametrize("mode, sctlr, hsctlr, mmu_on", [
    pytest.param(SVC, 0x25, 0x00, True, id="supervisor, MMU on"),
    pytest.param(SVC, 0x20, 0x05, False, id="supervisor, MMU off"),
    pytest.param(HYP, 0x20, 0x05, True, id="HYP, MMU on"),
    pytest.param(HYP, 0x25, 0x00, False, id="HYP, MMU off"),
])
def test_the_efi_hand_over_cleans_code_and_tree_and_keeps_the_firmware_s_map(image, mode, sctlr,
                                                                             hsctlr, mmu_on):
    boot = Boot(image, FAR, mode | A_MASKED, SCTLR=sctlr, HSCTLR=hsctlr)
    boot.from_efi_stub()

    assert boot.steps == [
        clean(FAR + image["cpu_cache_dispatch"], FAR + image["efi_stub_handover_end"]),
        clean(TREE, TREE + len(boot.tree), caches_off=not mmu_on),
        *([] if mmu_on else ["enable"]),
        *boot.last_steps()]
    assert boot.processor.mode == mode
    if mode == SVC:
        assert boot.processor.control == SVC | A_MASKED, "the firmware's masks were changed"


def test_the_firmware_s_hyp_mmu_goes_off_last(image):
    boot = Boot(image, FAR, HYP, HSCTLR=0xffffffff)
    boot.from_efi_stub()

    trace = boot.processor.trace
    at = trace.index(f"HSCTLR={0xffffffff & ~SCTLR_TE:x}")
    assert trace[at + 1:at + 3] == [f"HVBAR={FAR + image['hyp_exit_vectors']:x}", "isb"]
    assert trace[-3:] == ["hvc", f"HSCTLR={0xffffffff & ~(SCTLR_TE | SCTLR_M | SCTLR_C):x}", "isb"]
    assert "eret" not in trace
