#!/bin/sh
# Usage: install_packages.sh PACKAGE...
# Installs those of the Debian packages that are missing, and says so first.
set -eu

fail() {
    echo "$*" >&2
    exit 1
}

command -v apt-get >/dev/null ||
    fail "This host has no apt, which the build needs to get its tools and libraries." \
        "Run make on Debian 12 or 13, or in a container of either."

# A second run waits for the first, where `apt-get update` would give up.
exec 9</etc/apt
flock 9

missing=
for package in "$@"; do
    case $(dpkg-query --show --showformat='${db:Status-Status} ' "$package" 2>/dev/null) in
    "installed "*) ;;
    *) missing="$missing $package" ;;
    esac
done
[ -n "$missing" ] || exit 0

without_root() {
    fail "Debian packages are missing, and you are not root and cannot use sudo." \
        "Have root run: apt-get update && apt-get install --no-install-recommends$missing"
}

as_root=
if [ "$(id -u)" != 0 ]; then
    as_root=$(command -v sudo) || without_root
fi

echo "Installing Debian packages:$missing"
$as_root true || without_root
$as_root apt-get -qq update
$as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get -qq -o DPkg::Lock::Timeout=300 install --no-install-recommends $missing >/dev/null
