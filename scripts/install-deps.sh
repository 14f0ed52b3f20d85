#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine, when run as root, and any
# further packages named on its command line (the benchmark's, for one).
# Does nothing for packages that are already there, so it is cheap to run every time.
set -euo pipefail

packages=(cmake ninja-build g++ googletest libgtest-dev clang libclang-rt-14-dev
          g++-mingw-w64-i686-posix mingw-w64-i686-dev
          wine wine32:i386 xvfb xauth x11-utils imagemagick xdotool
          man-db groff-base zsh dpkg-dev file zip unzip
          fuse fusefat fatsort dosfstools exfatprogs qemu-system-x86 cpio "$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages (${missing[*]}); run this script as root" >&2
  exit 1
fi
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
