"""Device trees from source text, by dtc."""

import subprocess


def compile_tree(root_contents):
    """Forces output, since some trees are meant to be wrong."""
    source = f"/dts-v1/; / {{ {root_contents} }};"
    return subprocess.check_output(["dtc", "-qqq", "--force", "-I", "dts", "-O", "dtb"],
                                   input=source.encode())
