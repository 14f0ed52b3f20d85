#!/usr/bin/env bash
# The guest's initramfs, in two archives that the kernel unpacks one after the other:
#
#   initramfs.sh base CACHE OUT    busybox, the init script, the kernel's modules and their load
#                                  order, and this machine's programs that the tests run (bash,
#                                  coreutils, find, grep, sed, awk, diff, dosfstools, exfatprogs,
#                                  fatsort) with their shared libraries and the C.UTF-8 locale
#   initramfs.sh job FOLDER OUT    FOLDER as /job, with the shared libraries of every program in it
#
# The guest runs the very programs of this machine, so a test script behaves there as here.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
readonly guest_programs=(bash env cat cp mv rm ln mkdir rmdir ls sort uniq head tail wc tr cut
  paste join comm fold seq mktemp dirname basename realpath readlink touch stat date sleep printf
  id md5sum dd sync tee timeout nproc chmod od cmp truncate diff find xargs grep sed awk
  fatsort mkfs.fat fsck.fat mkfs.vfat fsck.vfat mkfs.exfat fsck.exfat)

die() { echo "initramfs: $*" >&2; exit 1; }

# Copies the shared libraries that PROGRAM loads, and its loader, into ROOT at their own paths.
add_libraries() {
  local root=$1 program=$2 lib
  for lib in $(ldd "$program" 2>/dev/null | awk '$2 == "=>" && $3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }'); do
    [ -e "$root$lib" ] || { mkdir -p "$root$(dirname "$lib")"; cp -L "$lib" "$root$lib"; }
  done
}

is_elf() { [ -f "$1" ] && [ "$(head -c 4 "$1")" = $'\x7fELF' ]; }

# ROOT as a newc archive, its files owned by root.
archive() {
  (cd "$1" && find . -mindepth 1 | LC_ALL=C sort | cpio -o -H newc -R 0:0 --quiet) >"$2"
}

cmd_base() {
  local cache=$1 out=$2 root program path
  root=$(mktemp -d "${TMPDIR:-/tmp}/stand-base.XXXXXXXX")
  trap 'rm -rf "$root"' RETURN
  mkdir -p "$root"/{bin,usr/bin,lib/modules,dev,proc,sys,tmp,mnt,out,etc,root}
  cp "$cache/busybox" "$root/bin/busybox"
  cp "$here/guest-init.sh" "$root/init"
  chmod 755 "$root/init"
  cp "$cache"/kernel/modules/*.ko "$cache/kernel/modules/load-order" "$root/lib/modules/"
  for program in "${guest_programs[@]}"; do
    path=$(type -P "$program") || die "$program is not installed here"
    cp -L "$path" "$root/usr/bin/$program"
    add_libraries "$root" "$path"
  done
  [ ! -d /usr/lib/locale/C.utf8 ] || { mkdir -p "$root/usr/lib/locale"; cp -a /usr/lib/locale/C.utf8 "$root/usr/lib/locale/"; }
  # fatsort and fsck.fat convert names through iconv: UTF-16 and the DOS code pages.
  local gconv=/usr/lib/x86_64-linux-gnu/gconv module
  mkdir -p "$root$gconv"
  for module in gconv-modules gconv-modules.cache gconv-modules.d UTF-16.so UTF-32.so UNICODE.so IBM437.so IBM850.so; do
    [ ! -e "$gconv/$module" ] || cp -a "$gconv/$module" "$root$gconv/"
  done
  echo 'root:x:0:0:root:/root:/bin/sh' >"$root/etc/passwd"
  echo 'root:x:0:' >"$root/etc/group"
  ln -s /proc/mounts "$root/etc/mtab"
  archive "$root" "$out"
}

cmd_job() {
  local folder=$1 out=$2 root file
  root=$(mktemp -d "${TMPDIR:-/tmp}/stand-job.XXXXXXXX")
  trap 'rm -rf "$root"' RETURN
  mkdir -p "$root/job"
  (cd "$folder" && tar -c --exclude=./.boot .) | tar -x -C "$root/job"
  while IFS= read -r -d '' file; do
    ! is_elf "$file" || add_libraries "$root" "$file"
  done < <(find "$root/job" -type f -perm -u+x -print0)
  archive "$root" "$out"
}

[ $# -eq 3 ] || die "usage: base CACHE OUT | job FOLDER OUT"
case $1 in
  base) cmd_base "$2" "$3" ;;
  job) cmd_job "$2" "$3" ;;
  *) die "unknown command: $1" ;;
esac
