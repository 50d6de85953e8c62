#!/bin/sh
# Usage: fetch_library.sh PACKAGE RELEASE ARCHITECTURE FOLDER
# Unpacks a package of the named Debian release into FOLDER, whichever release the host runs.
# apt gets a state of its own for this, so it needs no root and the system learns nothing of it.
set -eu
package=$1 release=$2 architecture=$3 folder=$4

fail() {
    echo "Cannot fetch $package: $1" >&2
    exit 1
}

private_apt() {
    apt-get -qq -o Dir::State::Lists="$PWD/lists" -o Dir::State::status=/dev/null \
        -o Dir::Cache="$PWD/cache" -o APT::Sandbox::User="$(id -un)" "$@"
}

# Sees the one release, and none of the host's preferences for another.
release_apt() {
    private_apt -o Dir::Etc::SourceList="$PWD/sources.list" -o Dir::Etc::SourceParts=/dev/null \
        -o Dir::Etc::Preferences=/dev/null -o Dir::Etc::PreferencesParts=/dev/null \
        -o APT::Default-Release= \
        -o APT::Architecture="$architecture" -o APT::Architectures="$architecture" "$@"
}

# The first of the host's sources that the given apt knows to be Debian's archive.
mirror_known_to() {
    "$1" indextargets --format '$(REPO_URI)' 'Origin: Debian' 'Label: Debian' |
        grep -v '^cdrom:' | head -n 1
}

echo "Fetching $package from Debian $release into $folder"

# FOLDER gets its name last, so an interrupted run leaves nothing that looks finished.
rm -rf "$folder" "$folder.partial"
mkdir -p "$folder.partial/lists/partial" "$folder.partial/cache"
(
    cd "$folder.partial"
    mirror=$(mirror_known_to apt-get)
    if [ -z "$mirror" ]; then
        # Containers often come without package lists.
        private_apt update || true
        mirror=$(mirror_known_to private_apt)
    fi
    [ -n "$mirror" ] || fail "apt reaches no Debian mirror. Check the network and apt's sources."

    keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    echo "deb [signed-by=$keyring] $mirror $release main" >sources.list
    release_apt --error-on=any update && release_apt download "$package" ||
        fail "apt did not get it from $mirror, which has to carry $release for $architecture."
    dpkg -x "$package"_*.deb files
)
mv "$folder.partial/files" "$folder"
rm -rf "$folder.partial"
