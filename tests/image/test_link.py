"""Mistakes that would give an image that crashes somewhere, and that the link must refuse."""

import shutil

import pytest
from built_image import ROOT, TEST_KERNEL, make

OVERWRITTEN = "the self-move could overwrite"
MISALIGNED = "not 32-byte aligned"
NOT_CLEANED = "outside the span that efi_stub_handover cleans"
NOT_RELOCATED = "needs a relocation that the fix-up does not make"


def in_front_of(path, text, addition):
    return path, text, f"{addition}\n{text}"


def console_that_uses(declaration, name):
    body = f'{{ {declaration} asm volatile("" : : "r"({name})); }}'
    return "decompressor/boot_console.cpp", "{}", body


# The file, a text in it, what replaces that text, and the linker's message.
MISTAKES = {
    "clean routines grow": (
        *in_front_of("decompressor/cache_clean.S", "export cache_clean_code_end", ".space 0x800"),
        OVERWRITTEN),
    "stub vectors slip": (
        *in_front_of("decompressor/hyp_stub.S", "function hyp_stub_vector_table", ".space 16"),
        MISALIGNED),
    "exit vectors slip": (
        *in_front_of("decompressor/enter_kernel.S", "function hyp_exit_vectors", ".space 16"),
        MISALIGNED),
    "disable routines land elsewhere": (
        "decompressor/cache_disable.S", "\t.text", '.section .text.elsewhere, "ax"', NOT_CLEANED),
    "pointer in initialised data": (
        *console_that_uses('static const char* data[] = {"text"};', "data"), NOT_RELOCATED),
    "pointer in a constant table": (
        *console_that_uses('static const char* const table[] = {"text"};', "table"), NOT_RELOCATED),
    "symbol that is not hidden": (
        *console_that_uses('[[gnu::visibility("default")]] extern char code_start[];',
                           "code_start"), NOT_RELOCATED),
    "absolute address in assembly": (
        "decompressor/enter_kernel.S", "running_address r0, ", "ldr r0, =", NOT_RELOCATED),
}


@pytest.mark.parametrize("path, old, new, message", MISTAKES.values(), ids=MISTAKES)
def test_link_refuses(tmp_path, path, old, new, message):
    # The objects come along with their time stamps, so that only the one file is compiled anew.
    copy = tmp_path / "tree"
    shutil.copytree(ROOT, copy, symlinks=True, ignore=shutil.ignore_patterns(".*", "host", "boot"))
    source = (copy / path).read_text()
    assert source.count(old) == 1
    (copy / path).write_text(source.replace(old, new))

    result = make("-C", copy, "image", f"KERNEL={TEST_KERNEL}", f"OUT={tmp_path}/image")
    assert message in result.stderr
    assert result.returncode != 0
    assert not (tmp_path / "image").exists()
