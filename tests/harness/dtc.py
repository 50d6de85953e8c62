"""Device trees from source text, by dtc."""

import subprocess


def compile_tree(root_contents):
    """Forces output, since some trees are meant to be wrong."""
    source = f"/dts-v1/; / {{ {root_contents} }};"
    return subprocess.check_output(["dtc", "-qqq", "--force", "-I", "dts", "-O", "dtb"],
                                   input=source.encode())


def with_length(tree, value, length):
    """Damages the length of the one property that has this value."""
    assert tree.count(value) == 1
    at = tree.index(value) - 8
    return tree[:at] + length.to_bytes(4, "big") + tree[at + 4:]
