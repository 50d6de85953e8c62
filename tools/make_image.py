"""The work of `make image`: packs a kernel and links the boot program around it."""

import argparse
import lzma
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

from kernel_file import BadKernel, read_kernel

ROOT = Path(__file__).resolve().parent.parent

# lc and lp suit A32 code, where a byte's place in its word says more than the byte before it.
FILTERS = [
    {"id": lzma.FILTER_ARM},
    {"id": lzma.FILTER_LZMA2, "preset": 6, "dict_size": 32 << 20, "lc": 2, "lp": 2},
]

DEBUG_SUFFIXES = (".elf", ".map")


class Refusal(Exception):
    """Input that cannot make an image."""


def kernel_room():
    """From the kernel's first byte to the end of the window that it gets under UEFI."""
    defines = re.findall(r"#define (\w+) +(\w+)", (ROOT / "image/layout.h").read_text())
    layout = {name: int(value, 0) for name, value in defines}
    window_end = layout["KERNEL_WINDOW_OFFSET"] + layout["KERNEL_WINDOW_SIZE"]
    return window_end - layout["KERNEL_RAM_OFFSET"]


def parse_bss_size(text):
    if re.fullmatch(r"0[xX][0-9a-fA-F]+", text):
        return int(text, 16)
    if re.fullmatch(r"[0-9]*", text):
        return int(text or "0")
    raise Refusal(f"KERNEL_BSS must be a decimal or 0x number of bytes, not '{text}'")


def load_kernel(path, bss_size):
    try:
        return read_kernel(path.read_bytes(), bss_size, kernel_room())
    except OSError as error:
        raise Refusal(f"cannot read the kernel {path}: {error.strerror}") from None
    except BadKernel as error:
        raise Refusal(f"the kernel {path} {error}") from None


def check_output(path, kernel_path):
    if path.exists() and not path.is_file():
        raise Refusal(f"{path} is in the way, and is not a plain file")
    if path.exists() and path.samefile(kernel_path):
        raise Refusal(f"writing {path} would overwrite the kernel: choose another OUT")


def link(kernel, stream, work, cross, link_command):
    """Leaves `image` and its debug files in the folder `work`."""
    (work / "kernel.xz").write_bytes(stream)
    subprocess.run([cross + "gcc", "-c", f"-I{ROOT}", f"-DKERNEL_SIZE={len(kernel.data)}",
                    f"-DKERNEL_BSS_SIZE={kernel.bss_size}", ROOT / "image/payload.S"],
                   cwd=work, check=True)
    # Not -Map, which gives a meaning to any % in the path.
    with open(work / "image.map", "w") as link_map:
        subprocess.run([*link_command, work / "payload.o", "-o", work / "image.elf", "--print-map"],
                       stdout=link_map, check=True)
    subprocess.run([cross + "objcopy", "-O", "binary", "image.elf", "image"], cwd=work, check=True)


def make_image(arguments):
    if not arguments.kernel or not arguments.out:
        raise Refusal("usage: make image KERNEL=FILE OUT=FILE [KERNEL_BSS=BYTES]")
    if os.path.basename(arguments.out) in ("", ".", ".."):
        raise Refusal(f"OUT must name a file, not the folder {arguments.out}")
    kernel_path = Path(os.path.expanduser(arguments.kernel))
    kernel = load_kernel(kernel_path, parse_bss_size(arguments.bss))
    out = os.path.realpath(os.path.expanduser(arguments.out))
    outputs = {suffix: Path(out + suffix) for suffix in (*DEBUG_SUFFIXES, "")}
    for path in outputs.values():
        check_output(path, kernel_path)

    print(f"Packing {arguments.kernel}", flush=True)
    stream = lzma.compress(kernel.data, check=lzma.CHECK_CRC32, filters=FILTERS)

    # Built beside OUT and renamed last, so OUT is always a whole image: the old one or the new.
    folder = Path(out).parent
    try:
        folder.mkdir(parents=True, exist_ok=True)
        with tempfile.TemporaryDirectory(prefix=".image-", dir=folder) as work:
            link(kernel, stream, Path(work), arguments.cross, arguments.link_command)
            image = Path(work, "image").read_bytes()
            for suffix, path in outputs.items():
                Path(work, "image" + suffix).replace(path)
    except OSError as error:
        raise Refusal(f"cannot write {arguments.out}: {error.strerror}") from None

    if kernel.is_elf and arguments.bss:
        print("KERNEL_BSS is not used: an ELF file states its own zeroed memory.")
    print(f"kernel        {len(kernel.data):>10,} bytes, and {kernel.bss_size:,} zeroed")
    print(f"packed        {len(stream):>10,} bytes")
    print(f"boot program  {image.index(stream):>10,} bytes")
    print(f"image         {len(image):>10,} bytes: {arguments.out}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    for option in ("--kernel", "--out", "--bss", "--cross"):
        parser.add_argument(option, default="")
    parser.add_argument("link_command", nargs="+")
    try:
        make_image(parser.parse_args())
    except Refusal as refusal:
        sys.exit(f"make image: {refusal}")
    except subprocess.CalledProcessError as failure:
        sys.exit(f"make image: {failure.cmd[0]} failed")


if __name__ == "__main__":
    main()
