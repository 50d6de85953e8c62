#!/bin/sh
# Usage: fetch_libfdt.sh FOLDER
# Puts Debian's libfdt for 32-bit ARM into FOLDER/libfdt.a and FOLDER/include.
# apt gets a state of its own for this, so the system learns nothing of a second architecture.
set -eu

echo "Fetching Debian's libfdt-dev for armel into $1"
rm -rf "$1"
mkdir -p "$1/apt/lists/partial" "$1/apt/cache"
cd "$1/apt"
: >status

armel_apt() {
    apt-get -qq -o APT::Architecture=armel -o APT::Architectures=armel \
        -o Dir::State::Lists="$PWD/lists" -o Dir::State::status="$PWD/status" \
        -o Dir::Cache="$PWD/cache" -o APT::Sandbox::User="$(id -un)" "$@"
}
armel_apt update
armel_apt download libfdt-dev
dpkg -x libfdt-dev_*.deb files

cd ..
mv apt/files/usr/include .
cp apt/files/usr/lib/*/libfdt.a .
rm -rf apt
