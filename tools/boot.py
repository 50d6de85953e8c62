"""The work of `make boot`: boots the test kernel and shows what it was handed."""

from built_image import ROOT, TEST_KERNEL, Image
from qemu import Machine


def main():
    folder = ROOT / "build/boot"
    folder.mkdir(exist_ok=True)
    image = Image(TEST_KERNEL.read_bytes(), folder)

    print("== Started by a boot loader")
    with Machine("virt") as machine:
        print(machine.boot("-kernel", image.path).text)


if __name__ == "__main__":
    main()
