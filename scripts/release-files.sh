#!/usr/bin/env bash
# Builds the release files of the source tree SOURCE into OUT, the same bytes from the same
# source whenever, wherever and by whomever it runs:
#   korvane-VERSION-win32.zip  korvane.exe, korvane-cli.exe, README.txt (the guide for Windows
#                              users) and LICENSE.txt, the texts with CR LF line ends
#   korvane_VERSION_ARCH.deb   the console program's Debian package
# SOURCE_DATE_EPOCH (seconds since 1970) must be set: it is the time of every member of both
# (release.sh takes it from the commit). The builds go to SOURCE/build/release and
# SOURCE/build/windows; RELEASE_JOBS sets the parallel build jobs (default: every core).
# Usage: release-files.sh SOURCE OUT
set -euo pipefail
source=$(realpath "$1")
mkdir -p "$2"
out=$(realpath "$2")
: "${SOURCE_DATE_EPOCH:?release-files: set SOURCE_DATE_EPOCH (release.sh takes it from the commit)}"
export SOURCE_DATE_EPOCH
jobs=${RELEASE_JOBS:-$(nproc)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Nothing of the machine's settings in the files: names sorted byte by byte, times in UTC,
# the modes of files and folders those of a common umask (the zip's set below).
export LC_ALL=C TZ=UTC
umask 022

(cd "$source" && cmake --preset release >/dev/null && cmake --build --preset release -j "$jobs" >/dev/null)
(cd "$source" && cmake --preset windows -DBUILD_TESTING=OFF >/dev/null &&
   cmake --build --preset windows -j "$jobs" --target korvane korvane-cli >/dev/null)
native=$source/build/release
windows=$source/build/windows

# cpack gives every member of the package the time SOURCE_DATE_EPOCH.
(cd "$native" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/korvane_*.deb)
version=$(dpkg-deb -f "$deb" Version)
cp "$deb" "$out/"

zip_name=korvane-$version-win32.zip
stage=$work/zip
mkdir -p "$stage"
members=(korvane.exe korvane-cli.exe README.txt LICENSE.txt)
for member in "${members[@]}"; do cp "$windows/$member" "$stage/"; done
chmod 755 "$stage"/*.exe
chmod 644 "$stage"/*.txt
touch -d "@$SOURCE_DATE_EPOCH" "$stage"/*
# -X: no extra attributes (owner, extended times); -D: no folder entries; the members in the
# order listed.
rm -f "$out/$zip_name"
(cd "$stage" && zip -q -X -D "$out/$zip_name" "${members[@]}")
echo "$out/$zip_name"
echo "$out/$(basename "$deb")"
