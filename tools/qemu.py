"""QEMU machines whose RAM is a file, to be filled before a boot and read after it."""

import json
import mmap
import re
import subprocess
import tempfile
import time
from pathlib import Path

U_BOOT = Path("/usr/lib/u-boot/qemu_arm/u-boot.bin")

MIB = 1 << 20
VIRT_RAM_BASE = 0x40000000
PATIENCE_SECONDS = 120


class Machine:
    """For use in a `with` statement, and for one boot."""

    def __init__(self, board, cpu="cortex-a15", ram_size=512 * MIB):
        self._temporary = tempfile.TemporaryDirectory()
        self.folder = Path(self._temporary.name)
        self.ram_base = 0 if board == "none" else VIRT_RAM_BASE
        with open(self.folder / "ram", "w+b") as file:
            file.truncate(ram_size)
            self._ram = mmap.mmap(file.fileno(), 0)
        (self.folder / "console").touch()
        self._log = open(self.folder / "log", "w")
        self._process = None
        self._companions = []
        self._command = [
            "qemu-system-arm", "-nodefaults", "-display", "none", "-qmp", "stdio",
            "-M", f"{board},memory-backend=ram", "-cpu", cpu, "-m", f"{ram_size}B",
            "-object", f"memory-backend-file,id=ram,mem-path=ram,size={ram_size},share=on",
            "-serial", "file:console", "-chardev", "file,id=report,path=report",
            "-semihosting-config", "enable=on,chardev=report",
        ]

    def __enter__(self):
        return self

    def __exit__(self, *_):
        for process in filter(None, [self._process, *self._companions]):
            process.kill()
            process.communicate()
        self._log.close()
        self._ram.close()
        self._temporary.cleanup()

    def read(self, address, size):
        return self._ram[address - self.ram_base:address - self.ram_base + size]

    def write(self, address, data):
        self._ram[address - self.ram_base:address - self.ram_base + len(data)] = data

    def accompany(self, *command):
        """Runs a program, such as a device's emulator, for as long as the machine lasts."""
        self._companions.append(subprocess.Popen(command, cwd=self.folder, stderr=self._log))

    def start(self, *arguments):
        self._process = subprocess.Popen([*self._command, *arguments], cwd=self.folder, text=True,
                                         stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                         stderr=self._log)

    def boot(self, *arguments):
        """Runs until the test kernel ends the emulator, and returns its report."""
        self.start(*arguments)
        self.wait_until(lambda: self._process.poll() is not None)
        if self._process.returncode != 0:
            raise RuntimeError(f"QEMU failed.\n{self._last_words()}")
        return Report((self.folder / "report").read_text())

    def wait_until(self, condition):
        deadline = time.monotonic() + PATIENCE_SECONDS
        while not condition():
            if time.monotonic() > deadline:
                raise TimeoutError(f"Gave up waiting.\n{self._last_words()}")
            time.sleep(0.02)

    def console(self):
        """What the serial port has printed, without terminal controls."""
        text = (self.folder / "console").read_bytes().decode(errors="replace")
        return re.sub(r"\x1b\[[0-9;=?]*[A-Za-z]|\r", "", text)

    def registers(self):
        """r0 to r15 of the running processor."""
        self._ask("qmp_capabilities")
        dump = self._ask("human-monitor-command", {"command-line": "info registers"})
        return [int(value, 16) for value in re.findall(r"\bR\d\d=(\w+)", dump)]

    def _last_words(self):
        return f"{(self.folder / 'log').read_text()}The console said:\n{self.console()}"

    def _ask(self, command, arguments=None):
        request = {"execute": command, "arguments": arguments or {}}
        print(json.dumps(request), file=self._process.stdin, flush=True)
        for line in self._process.stdout:
            reply = json.loads(line)
            if "return" in reply or "error" in reply:
                return reply.get("return")
        raise RuntimeError("QEMU has ended")


class Report(dict):
    """What the test kernel printed: a text for each name."""

    def __init__(self, text):
        super().__init__(re.findall(r"^(\S.*?)  +(.*)$", text, re.MULTILINE))
        self.text = text.strip()

    def number(self, name):
        return int(self[name].split()[0], 0)
