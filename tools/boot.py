"""The work of `make boot`: boots the test kernel both ways and shows what it was handed."""

from built_image import ROOT, TEST_KERNEL, Image
from firmware import EDK2, RNG, SCREEN, stub_messages, tpm
from qemu import Machine

COMMAND_LINE = "root=/dev/ram video=efifb:800x600"


def main():
    folder = ROOT / "build/boot"
    folder.mkdir(exist_ok=True)
    image = Image(TEST_KERNEL.read_bytes(), folder)

    print("== Started by a boot loader")
    with Machine("virt") as machine:
        print(machine.boot("-kernel", image.path).text)

    with Machine("virt") as machine:
        (machine.folder / "initrd").write_bytes(bytes(100_000))
        report = machine.boot(*EDK2, *SCREEN, *RNG, *tpm(machine), "-kernel", image.path,
                              "-initrd", "initrd", "-append", COMMAND_LINE)
        # Not every build of the firmware takes up the TPM that it is given.
        devices = ", an RNG and a TPM" if "table: TPM event log" in report else " and an RNG"
        print(f"\n== Started by UEFI firmware, with a RAM disk, a screen{devices}")
        print(*(f"EFI stub: {message}" for message in stub_messages(machine)), sep="\n")
        print(report.text)


if __name__ == "__main__":
    main()
