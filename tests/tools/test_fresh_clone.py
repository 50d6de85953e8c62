"""The first build in a clone, and on a host that cannot install packages. Needs no network."""

import json
import os
import shutil
import subprocess

import pytest
from built_image import ROOT, make, start_make

PRETEND_APT_GET = """
case "$*" in *indextargets*) echo file:/mirror ;; esac
"""
# `dpkg -x PACKAGE_*.deb FOLDER` takes its files from the libraries of our own build.
PRETEND_DPKG = """
cp -a "$OUR_BUILD/${2%%-*}"-* "$3"
if [ -n "$INTERRUPT" ]; then
    find "$3" -type f -exec truncate --size=10 {} +
    kill -KILL $PPID
fi
"""


def add_program(folder, name, script):
    (folder / name).write_text(f"#!/bin/sh\n{script}\n")
    (folder / name).chmod(0o755)


def test_two_runs_at_once_after_an_interrupted_download(tmp_path, monkeypatch):
    clone = tmp_path / """it's a "clone\""""
    shutil.copytree(ROOT, clone, ignore=shutil.ignore_patterns(".*", "build"))
    add_program(tmp_path, "apt-get", PRETEND_APT_GET)
    add_program(tmp_path, "dpkg", PRETEND_DPKG)
    monkeypatch.setenv("PATH", str(tmp_path), prepend=os.pathsep)
    monkeypatch.setenv("OUR_BUILD", str(ROOT / "build"))

    image = "-C", clone, "image", "KERNEL=build/arm/tests/kernel.bin"
    assert make(*image, "OUT=first", "INTERRUPT=1").returncode != 0

    runs = [start_make(*image, f"OUT={out}") for out in ("first", "second")]
    outputs, errors = zip(*(run.communicate() for run in runs))
    assert [run.returncode for run in runs] == [0, 0], errors
    assert "".join(outputs).count("Fetching libfdt-dev") == 1
    same = (clone / "first").read_bytes() == (clone / "second").read_bytes()
    assert same
    assert json.loads((clone / "build/arm/LzmaDec.o.json").read_text())["directory"] == str(clone)


@pytest.mark.parametrize("programs, advice", [
    pytest.param({}, "no apt", id="no apt"),
    pytest.param({"apt-get": ""}, "--no-install-recommends absent\n", id="no sudo"),
    pytest.param({"apt-get": "", "sudo": "exit 1"}, "Have root run", id="sudo refuses"),
])
def test_one_message_says_why_packages_cannot_be_installed(tmp_path, programs, advice):
    for name, script in {"id": "echo 1000", "flock": "", "dpkg-query": "", **programs}.items():
        add_program(tmp_path, name, script)
    result = subprocess.run([ROOT / "tools/install_packages.sh", "absent"], env={"PATH": tmp_path},
                            capture_output=True, text=True)
    assert result.returncode != 0
    assert advice in result.stderr and result.stderr.count("\n") == 1
