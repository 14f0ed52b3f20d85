#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine, when run as root, and any
# further packages named on its command line (the benchmark's, for one).
# Does nothing for packages that are already there, so it is cheap to run every time.
# While another apt or dpkg holds its lock, it waits (up to an hour) instead of failing;
# INSTALL_DEPS_LOCK_POLL sets the seconds between two tries (default 5).
set -euo pipefail

packages=(cmake ninja-build g++ googletest libgtest-dev clang libclang-rt-14-dev
          g++-mingw-w64-i686-posix mingw-w64-i686-dev
          wine wine32:i386 xvfb xauth x11-utils imagemagick xdotool
          man-db groff-base zsh tmux dpkg-dev file zip unzip lintian
          fuse fusefat fatsort dosfstools mtools exfatprogs qemu-system-x86 cpio "$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages (${missing[*]}); run this script as root" >&2
  exit 1
fi

lock_poll=${INSTALL_DEPS_LOCK_POLL:-5}
lock_patience=3600
# apt-get with its arguments; while a lock it needs is held by another apt or dpkg (the package
# lists' lock, dpkg's own or its front end's), tries again every lock_poll seconds.
apt_get() {
  local errors status waited=0 said=0
  errors=$(mktemp)
  while :; do
    status=0
    apt-get "$@" 2>"$errors" || status=$?
    if [ "$status" -eq 0 ] || ! grep -qE 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock' "$errors"; then
      cat "$errors" >&2
      rm -f "$errors"
      return "$status"
    fi
    if [ "$said" -eq 0 ]; then
      echo "install-deps: waiting for another apt or dpkg to finish: $(grep -m1 -E 'lock' "$errors")" >&2
      said=1
    fi
    if awk -v w="$waited" -v p="$lock_patience" 'BEGIN { exit !(w >= p) }'; then
      echo "install-deps: the lock was still held after $lock_patience s; giving up" >&2
      cat "$errors" >&2
      rm -f "$errors"
      return "$status"
    fi
    sleep "$lock_poll"
    waited=$(awk -v w="$waited" -v p="$lock_poll" 'BEGIN { print w + p }')
  done
}

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
