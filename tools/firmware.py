"""Real UEFI firmware and its devices, as arguments for a `virt` Machine."""

import re

EDK2_CODE = "/usr/share/AAVMF/AAVMF32_CODE.fd"
EDK2_VARIABLES = "/usr/share/AAVMF/AAVMF32_VARS.fd"

EDK2 = ("-drive", f"if=pflash,format=raw,file={EDK2_CODE},readonly=on",
        "-drive", f"if=pflash,format=raw,file={EDK2_VARIABLES},snapshot=on",
        "-boot", "menu=on,splash-time=0")
SCREEN = ("-device", "ramfb")
RNG = ("-device", "virtio-rng-device")


def fat_disk(machine, files):
    """`files` has the bytes for each path."""
    for name, contents in files.items():
        path = machine.folder / "disk" / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(contents)
    return ("-drive", "file=fat:disk,format=raw,if=none,id=disk,readonly=on",
            "-device", "virtio-blk-device,drive=disk")


def tpm(machine):
    machine.accompany("swtpm", "socket", "--tpm2", "--tpmstate", "dir=.",
                      "--ctrl", "type=unixio,path=tpm")
    machine.wait_until((machine.folder / "tpm").exists)
    return ("-chardev", "socket,id=tpm,path=tpm", "-tpmdev", "emulator,id=tpm,chardev=tpm",
            "-device", "tpm-tis-device,tpmdev=tpm")


def stub_messages(machine):
    """The console's lines that are the stub's, without their prefix."""
    return re.findall(r"EFI stub: (.*)", machine.console())
