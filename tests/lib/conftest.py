import pytest
from built_image import ROOT, Program
from processor import PAGE, SP, Processor

BASE = 0x82345000
STACK = 0x70000000


class Library(Processor):
    """A processor with the run-time routines loaded, away from their link address."""

    def __init__(self, program):
        super().__init__({})
        self.symbols = {name: BASE + offset for name, offset in program.symbols.items()}
        self.map(BASE, len(program.data), writable=False)
        self.write(BASE, program.data)
        self.map(STACK, PAGE)
        self[SP] = STACK + PAGE


@pytest.fixture
def library():
    return Library(Program(ROOT / "build/arm/tests/lib.bin"))
