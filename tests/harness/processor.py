"""Runs built code under Unicorn, and plays the system side of the processor itself.

QEMU has no caches and only some of the processors, so it cannot show what maintenance the code
asks for. Here each coprocessor instruction and mode change is taken over and written to a trace.
"""

import struct

import unicorn
from unicorn import arm_const

SVC, HYP = 0x13, 0x1a
MODE_MASK = 0x1f
A_MASKED, I_MASKED, F_MASKED = 0x100, 0x80, 0x40
Z_FLAG = 1 << 30
SP, LR, PC = 13, 14, 15
PAGE = 0x1000

# By opc1, CRn, CRm and opc2, from the architecture manual: a slip in lib/arm.h must not be shared.
# A protection unit has its cacheable bits in the place of TTBR0, and its bufferable bits in DACR's.
NAMES = {
    (0, 0, 0, 0): "MIDR", (0, 0, 0, 1): "CTR", (0, 0, 0, 5): "MPIDR", (0, 0, 1, 1): "ID_PFR1",
    (0, 0, 1, 4): "ID_MMFR0", (0, 0, 1, 5): "ID_MMFR1", (0, 1, 0, 0): "SCTLR",
    (0, 2, 0, 0): "TTBR0", (0, 2, 0, 1): "I_CACHEABLE", (0, 2, 0, 2): "TTBCR", (0, 3, 0, 0): "DACR",
    (0, 5, 0, 0): "D_ACCESS", (0, 5, 0, 1): "I_ACCESS",
    (0, 6, 7, 0): "D_REGION7", (0, 6, 7, 1): "I_REGION7",
    (0, 7, 14, 1): "flush-line", (0, 7, 14, 2): "flush-index",
    (4, 0, 0, 0): "VPIDR", (4, 0, 0, 5): "VMPIDR", (4, 1, 0, 0): "HSCTLR", (4, 1, 1, 0): "HCR",
    (4, 1, 1, 1): "HDCR", (4, 1, 1, 2): "HCPTR", (4, 1, 1, 3): "HSTR", (4, 12, 0, 0): "HVBAR",
    (4, 12, 9, 5): "ICC_HSRE", (4, 12, 11, 0): "ICH_HCR",
}
# These take no operand. To drop is to invalidate; to flush is to clean and invalidate.
OPERATIONS = {
    (0, 7, 0, 0): "drop-unified", (0, 7, 5, 0): "drop-I", (0, 7, 5, 4): "cp15-isb",
    (0, 7, 5, 6): "drop-branches", (0, 7, 6, 0): "drop-D", (0, 7, 7, 0): "drop-I+D",
    (0, 7, 10, 4): "drain", (0, 7, 14, 0): "flush-D", (0, 7, 15, 0): "flush-unified",
    (0, 8, 7, 0): "drop-TLB",
}
TEST_AND_FLUSH = (0, 7, 14, 3)

CORTEX_A15 = dict(MIDR=0x412fc0f1, CTR=0x8444c004, MPIDR=0x80000102, ID_PFR1=0x00011011,
                  ID_MMFR0=0x10201105, ID_MMFR1=0x20000000, SCTLR=0x00c50078, TTBCR=0,
                  HSCTLR=0x30c50878, HDCR=6)

REGISTER_IDS = [getattr(arm_const, f"UC_ARM_REG_R{number}") for number in range(16)]
RETURN_ADDRESS = 0x0ca11000


def field(word, shift, width=4):
    return word >> shift & (1 << width) - 1


class Processor:
    """`system` holds the coprocessor registers that can be read; reading another is an error.

    Memory exists only where it is mapped, so a stray access is an error too. `processor[n]` is rn.
    """

    def __init__(self, system, mode=SVC):
        self.system = dict(system)
        self.ignores_writes_to = set()
        self.dirty_lines = 3
        self.trace = []
        self.control = mode  # the CPSR without its flags
        self.spsr = {SVC: 0, HYP: 0}
        self.elr_hyp = None
        self.other_sp_and_lr = (0, 0)
        self.actions = {}
        self.stopped = False
        self.core = unicorn.Uc(unicorn.UC_ARCH_ARM, unicorn.UC_MODE_ARM)
        self.map(RETURN_ADDRESS, PAGE, writable=False)

    def __getitem__(self, number):
        return self.core.reg_read(REGISTER_IDS[number])

    def __setitem__(self, number, value):
        self.core.reg_write(REGISTER_IDS[number], value & 0xffffffff)

    @property
    def mode(self):
        return self.control & MODE_MASK

    def fill_registers(self):
        """Gives r0 to sp values that differ and point nowhere, and returns them."""
        values = [0x0dead000 + 0x10 * number for number in range(LR)]
        for number, value in enumerate(values):
            self[number] = value
        return values

    def changed_since(self, values):
        return {number for number, value in enumerate(values) if self[number] != value}

    # Memory.

    def map(self, address, size, writable=True):
        """Maps the pages that the range touches, holding rubbish as RAM does."""
        start, end = address // PAGE * PAGE, -(-(address + size) // PAGE) * PAGE
        access = unicorn.UC_PROT_ALL & ~(0 if writable else unicorn.UC_PROT_WRITE)
        self.core.mem_map(start, end - start, access)
        self.write(start, b"\xa5" * (end - start))

    def read(self, address, size):
        return bytes(self.core.mem_read(address, size))

    def read_string(self, address):
        return self.read(address, 100).partition(b"\0")[0].decode()

    def write(self, address, data):
        self.core.mem_write(address, data)

    def record_reads(self):
        """Returns a list that grows by the address of every load."""
        addresses = []
        self.core.hook_add(unicorn.UC_HOOK_MEM_READ, lambda _, __, at, *___: addresses.append(at))
        return addresses

    def load(self, program, base):
        self.write(base, program.data)
        self.expect_code(program, base)

    def expect_code(self, program, base):
        """Hooks only the system instructions, since a hook on every one would be slow."""
        words = struct.unpack_from(f"<{len(program.data) // 4}I", program.data)
        for index, word in enumerate(words):
            if self._handler_of(word):
                self._hook(base + 4 * index)

    # Running.

    def at(self, address, action):
        """Calls `action` whenever the instruction at `address` is about to run."""
        self._hook(address)
        self.actions[address].append(action)

    def stop(self):
        self.stopped = True
        self.core.emu_stop()

    def run(self, address, *arguments, steps=2_000_000):
        """Calls a routine, until it returns, is stopped or has used up its steps."""
        for number, value in enumerate(arguments):
            self[number] = value
        self[LR] = RETURN_ADDRESS
        self.stopped = False
        self.core.emu_start(address, RETURN_ADDRESS, count=steps)

    def call(self, address, *arguments):
        self.run(address, *arguments)
        assert self[PC] == RETURN_ADDRESS, "the routine did not return"
        return self[0]

    def _hook(self, address):
        if address not in self.actions:
            self.actions[address] = []
            self.core.hook_add(unicorn.UC_HOOK_CODE, self._step, begin=address, end=address)

    def _step(self, _core, address, *_):
        for action in self.actions[address]:
            action()
        if self.stopped:
            return  # a write to the program counter would set Unicorn going again
        # Read anew, since the image may have moved over this address.
        (word,) = struct.unpack("<I", self.read(address, 4))
        if handler := self._handler_of(word):
            assert word >> 28 >= 0xe, "conditional system instructions are not modelled"
            target = handler(self, word)
            self[PC] = address + 4 if target is None else target

    # The system instructions. A handler returns the next address if it branches.

    def _handler_of(self, word):
        for mask, pattern, handler in self.INSTRUCTIONS:
            if word & mask == pattern:
                return handler
        return None

    def _coprocessor(self, word):
        key = field(word, 21, 3), field(word, 16), field(word, 0), field(word, 5, 3)
        is_read, register = field(word, 20, 1), field(word, 12)
        assert key[0] != 4 or self.mode == HYP, f"{NAMES[key]} is undefined outside HYP mode"
        if is_read and key == TEST_AND_FLUSH and register == PC:
            self.trace.append("test-and-flush")
            self.dirty_lines -= 1
            self.core.reg_write(arm_const.UC_ARM_REG_APSR_NZCV, 0 if self.dirty_lines else Z_FLAG)
        elif is_read:
            self[register] = self.system[NAMES[key]]
            if self.trace and self.trace[-1].startswith(f"{NAMES[key]}="):
                self.trace.append("read-back")
        elif key in OPERATIONS:
            self.trace.append(OPERATIONS[key])
            if OPERATIONS[key] == "drop-I":
                self._forget_translated_code()
        else:
            self.trace.append(f"{NAMES[key]}={self[register]:x}")
            if NAMES[key] not in self.ignores_writes_to:
                self.system[NAMES[key]] = self[register]

    def _forget_translated_code(self):
        """Like an instruction cache, Unicorn 2.1 goes on running code that was overwritten."""
        for first, last, _ in self.core.mem_regions():
            self.core.ctl_remove_cache(first, last)

    def _set_control(self, value):
        if value & MODE_MASK != self.mode:
            waiting, self.other_sp_and_lr = self.other_sp_and_lr, (self[SP], self[LR])
            self[SP], self[LR] = waiting
        self.control = value & 0x1ff

    def _mrs(self, word):
        self[field(word, 12)] = self.spsr[self.mode] if field(word, 22, 1) else self.control

    def _msr_spsr(self, word):
        self.spsr[self.mode] = self[field(word, 0)]

    def _msr_cpsr_c(self, word):
        assert self.mode != HYP, "only an exception return leaves HYP mode"
        self._set_control(self.control & ~0xff | self[field(word, 0)] & 0xff)

    def _msr_elr_hyp(self, word):
        self.elr_hyp = self[field(word, 0)]

    def _hvc(self, _):
        self.trace.append("hvc")
        vector = 0x08 if self.mode == HYP else 0x14
        self.spsr[HYP], self.elr_hyp = self.control, self[PC] + 4
        self._set_control(HYP | A_MASKED | I_MASKED | F_MASKED)
        return (self.system["HVBAR"] & ~0x1f) + vector

    def _eret(self, _):
        assert self.mode == HYP
        self.trace.append("eret")
        self._set_control(self.spsr[HYP])
        return self.elr_hyp

    def _isb(self, _):
        self.trace.append("isb")

    INSTRUCTIONS = [
        (0x0f000f10, 0x0e000f10, _coprocessor),
        (0x0fbf0fff, 0x010f0000, _mrs),
        (0x0ffffff0, 0x016ff000, _msr_spsr),
        (0x0ffffff0, 0x0121f000, _msr_cpsr_c),
        (0x0ffffff0, 0x012ef300, _msr_elr_hyp),
        (0x0ff000f0, 0x01400070, _hvc),
        (0x0fffffff, 0x0160006e, _eret),
        (0xffffffff, 0xf57ff06f, _isb),
    ]
