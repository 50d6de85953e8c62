"""Makes images through the Makefile, as a user does, and reads them back."""

import os
import re
import subprocess
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TEST_KERNEL = ROOT / "build/arm/tests/kernel.bin"


def start_make(*arguments):
    # This may run under make itself, whose flags and variables are not for the inner one.
    environment = {name: value for name, value in os.environ.items()
                   if not name.startswith(("MAKE", "MFLAGS", "KERNEL", "OUT"))}
    return subprocess.Popen(["make", *arguments], cwd=ROOT, env=environment, text=True,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def make(*arguments):
    run = start_make(*arguments)
    output, errors = run.communicate()
    return subprocess.CompletedProcess(run.args, run.returncode, output, errors)


class Program:
    """A flat binary that was linked at 0, with the symbols of the ELF file beside it."""

    def __init__(self, path):
        self.path = Path(path)
        self.data = self.path.read_bytes()
        listing = subprocess.check_output(["arm-none-eabi-nm", "-C", f"{path}.elf"], text=True)
        rows = re.findall(r"^(\w+) . ([^(\n]+)", listing, re.MULTILINE)
        self.symbols = {name: int(value, 16) for value, name in rows}

    def __getitem__(self, symbol):
        return self.symbols[symbol]


class Image(Program):
    """The image around `kernel`, which is bytes."""

    def __init__(self, kernel, folder, bss_size=0):
        self.kernel = kernel
        Path(folder, "kernel").write_bytes(kernel)
        result = make("image", f"KERNEL={folder}/kernel", f"OUT={folder}/image",
                      f"KERNEL_BSS={bss_size}")
        if result.returncode != 0:
            raise RuntimeError(result.stderr)
        super().__init__(Path(folder, "image"))
