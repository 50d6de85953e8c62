"""The work of `make bench`: what a boot costs, in counted instructions and in bytes."""

import struct
import tempfile

from built_image import TEST_KERNEL, Image
from qemu import U_BOOT, Machine

# With -icount shift=0 an instruction takes 1 ns, and the generic timer runs at 62.5 MHz.
INSTRUCTIONS_PER_TICK = 16
PAINT = b"\xa5"


def kernel_with_filler(copies):
    """The test kernel, then copies of U-Boot as real A32 code.

    Each copy has its byte values permuted anew, so that it packs no better for those before it.
    The permutation spares 0xeb, the BL opcode, so that the branch filter has as much to do.
    """
    code = U_BOOT.read_bytes()
    values = [value for value in range(256) if value != 0xeb]
    filler = (code.translate(bytes.maketrans(bytes(values), bytes(values[copy:] + values[:copy])))
              for copy in range(copies))
    return TEST_KERNEL.read_bytes() + b"".join(filler)


def instructions_per_byte(image):
    """From reset to the kernel's first instruction. QEMU loads the image in the kernel's way."""
    with Machine("virt") as machine:
        report = machine.boot("-kernel", image.path, "-icount", "shift=0,sleep=off")
    return report.number("timer ticks") * INSTRUCTIONS_PER_TICK / len(image.kernel)


def peak_stack_and_heap(image):
    """Boots where the image need not move, with a tree to walk, and sees what lost its paint."""
    with Machine("virt") as machine:
        load = machine.ram_base + 0x4000000
        machine.write(load, image.data.ljust(image["memory_end"], PAINT))

        # Without a kernel of its own to load, QEMU puts its tree at the start of RAM.
        loader = load - 16
        machine.write(loader, struct.pack("<4I", 0xe59f2000, 0xea000001, machine.ram_base, 0))
        machine.boot("-device", f"loader,addr={loader},cpu-num=0")  # ldr r2, [pc]; b load

        # The BSS clear may overrun by up to 12 bytes.
        stack_start = image["bss_end"] + 12
        stack = machine.read(load + stack_start, image["stack_end"] - stack_start)
        heap = machine.read(load + image["stack_end"], image["memory_end"] - image["stack_end"])
    return len(stack.lstrip(PAINT)), len(heap.rstrip(PAINT))


def main():
    with tempfile.TemporaryDirectory() as folder:
        for copies in (19, 1):
            image = Image(kernel_with_filler(copies), folder)
            print(f"kernel of {len(image.kernel):>10,} bytes  "
                  f"{instructions_per_byte(image):>6.1f} instructions per byte")
        stack, heap = peak_stack_and_heap(image)
    print(f"peak stack                  {stack:>6,} bytes")
    print(f"peak heap                   {heap:>6,} bytes")
    print(f"in front of the payload     {image['payload_start']:>6,} bytes")


if __name__ == "__main__":
    main()
