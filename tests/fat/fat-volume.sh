#!/usr/bin/env bash
# A real FAT volume for the tests: an image file made with mkfs.vfat (or mkfs.exfat), mounted
# read-write through FUSE (fusefat), its directory-entry order read back with fatsort, checked
# with fsck. With FAT_DRIVER=kernel (inside the kernel stand's guest, tests/kernel/) the mount
# is the kernel's own vfat or exfat driver on a loop device, with the options a desktop mounts
# a stick with.
#
#   fat-volume.sh make IMAGE [SIZE_MB] [TYPE]         new image (default 64 MB; TYPE FAT16,
#                                                      FAT32 or exFAT, default FAT_TYPE or FAT32)
#   fat-volume.sh mount IMAGE [DIR]                    mount; without DIR a unique one is made
#                                                      and its path printed
#   fat-volume.sh unmount DIR                          unmount, wait for fusefat to finish
#   fat-volume.sh with IMAGE COMMAND [ARG...]          mount on a unique folder, run COMMAND
#                                                      with FAT_DIR set to it, always unmount
#   fat-volume.sh order IMAGE [PATH-INSIDE]            long names in directory-entry order
#   fat-volume.sh check [--cut] IMAGE                  fsck.vfat -n (or fsck.exfat -n), fails
#                                                      on any finding; --cut: but the marks of
#                                                      a volume that was not unmounted
#
# Exit status 77 means FUSE, the kernel's driver or a tool is missing here: the reason is on
# standard error, and tests pass it on as "skipped". Any other non-zero status is a failure.
set -euo pipefail

readonly skipped=77
readonly mount_wait_tenths=100
readonly unmount_tries=50
readonly driver=${FAT_DRIVER:-fusefat}
# What desktops (udisks2) give a stick: long names in UTF-8, 8.3 names kept as written when they
# fit, and each written file pushed out when it is closed; exFAT names are UTF-8 too.
readonly kernel_vfat_options=utf8,shortname=mixed,flush
readonly kernel_exfat_options=iocharset=utf8,errors=remount-ro

die() { echo "fat-volume: $*" >&2; exit 1; }
skip() { echo "fat-volume: skipped: $*" >&2; exit $skipped; }

absolute() {
  local dir base
  dir=$(cd "$(dirname "$1")" && pwd -P) || die "no such folder: $(dirname "$1")"
  base=$(basename "$1")
  echo "$dir/$base"
}

need_tool() {
  command -v "$1" >/dev/null 2>&1 || skip "$1 is not installed (Debian package $2)"
}

# The source field of /proc/self/mountinfo escapes space, tab, newline and backslash as octal.
mountinfo_escape() {
  local s=$1
  s=${s//\\/\\134}; s=${s// /\\040}; s=${s//$'\t'/\\011}; s=${s//$'\n'/\\012}
  echo "$s"
}

# The mount points (escaped as in mountinfo) where IMAGE is mounted by this script.
mounts_of_image() {
  local source
  if [ "$driver" = kernel ]; then
    kernel_mounts_of_image "$1"
    return
  fi
  source=$(mountinfo_escape "$1")
  awk -v src="$source" '{ for (i = 7; i <= NF; i++) if ($i == "-") break;
                          if ($(i + 1) == "fuse.fusefat" && $(i + 2) == src) print $5 }' \
    /proc/self/mountinfo
}

refuse_if_mounted() {
  local where
  where=$(mounts_of_image "$1")
  [ -z "$where" ] || die "$1 is mounted on $where: unmount it first"
}

# PIDs of the fusefat processes that serve mount point DIR (given as an absolute path).
fusefat_pids() {
  local dir=$1 pid arg
  for pid in $(pgrep -x fusefat 2>/dev/null || true); do
    while IFS= read -r -d '' arg; do
      if [ "$arg" = "$dir" ]; then echo "$pid"; break; fi
    done 2>/dev/null <"/proc/$pid/cmdline" || true
  done
}

# A process that has exited but is not yet reaped (state Z) counts as gone.
alive() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

wait_for_exit() {
  local pid=$1 tenths=$2
  while [ "$tenths" -gt 0 ] && alive "$pid"; do
    sleep 0.1; tenths=$((tenths - 1))
  done
  ! alive "$pid"
}

# Whether DIR (an absolute path) is a mount point, asked of the kernel's table, so that a
# mount whose fusefat died (where stat fails) still counts.
in_mount_table() {
  local dir
  dir=$(mountinfo_escape "$1")
  awk -v dir="$dir" '$5 == dir { found = 1 } END { exit !found }' /proc/self/mountinfo
}

cmd_make() {
  [ $# -ge 1 ] && [ $# -le 3 ] || die "usage: make IMAGE [SIZE_MB] [FAT16|FAT32|exFAT]"
  local image=$1 size=${2:-64} type=${3:-${FAT_TYPE:-FAT32}} bits
  [[ $size =~ ^[0-9]+$ ]] && [ "$size" -gt 0 ] || die "size must be a number of megabytes: $size"
  case $type in
    FAT16) bits=16 ;;
    FAT32) bits=32 ;;
    exFAT) bits= ;;
    *) die "type must be FAT16, FAT32 or exFAT: $type" ;;
  esac
  [ ! -e "$image" ] || die "$image exists already"
  if [ -z "$bits" ]; then
    need_tool mkfs.exfat exfatprogs
    truncate -s "${size}M" "$image"
    mkfs.exfat "$image" >/dev/null || { rm -f "$image"; die "mkfs.exfat failed for $image"; }
    return
  fi
  need_tool mkfs.vfat dosfstools
  mkfs.vfat -C -F "$bits" "$image" $((size * 1024)) >/dev/null ||
    die "mkfs.vfat failed for $image"
}

# exFAT's boot sector names it at byte 3; every other image here is FAT.
is_exfat() { [ "$(dd if="$1" bs=1 skip=3 count=8 status=none)" = "EXFAT   " ]; }

# The kernel's loop devices that read IMAGE (an absolute path), and where they are mounted.
kernel_mounts_of_image() {
  local backing device
  for backing in /sys/block/loop*/loop/backing_file; do
    [ -f "$backing" ] && [ "$(cat "$backing")" = "$1" ] || continue
    device=/dev/$(basename "$(dirname "$(dirname "$backing")")")
    awk -v dev="$device" '{ for (i = 7; i <= NF; i++) if ($i == "-") break; if ($(i + 2) == dev) print $5 }' \
      /proc/self/mountinfo
  done
}

# Mounts IMAGE on DIR with the kernel's own driver, as a desktop mounts a stick.
kernel_mount() {
  local image=$1 dir=$2 type options
  if is_exfat "$image"; then type=exfat options=$kernel_exfat_options; else type=vfat options=$kernel_vfat_options; fi
  grep -qw "$type" /proc/filesystems || skip "the kernel has no $type driver here"
  mount -t "$type" -o "loop,$options" "$image" "$dir" || die "the kernel did not mount $image on $dir"
}

# Reasons that mean FUSE cannot be used on this machine, as fusefat and fusermount print them.
fuse_unavailable_in() {
  grep -E -i -m1 'fuse: device not found|/dev/fuse|fusermount: .*(permission|not permitted)|mount failed: Operation not permitted' \
    "$1" || true
}

# Runs fusefat for IMAGE on DIR in the foreground, so that the process that serves the mount
# is the one to wait for, in a session of its own and without the caller's other descriptors
# (a pipe of the caller left open in it would outlive the caller). fusefat writes times as UTC
# and reads them back as local time, so it runs in UTC to give back what was set.
serve() {
  local fd
  for fd in /proc/self/fd/*; do
    fd=${fd##*/}
    [ "$fd" -le 2 ] || eval "exec $fd>&-" 2>/dev/null || true
  done
  TZ=UTC exec setsid fusefat -f -o "rw+,fsname=$3,subtype=fusefat" "$1" "$2"
}

cmd_mount() {
  [ $# -ge 1 ] && [ $# -le 2 ] || die "usage: mount IMAGE [DIR]"
  local image dir made_dir=0 log pid reason fsname tenths
  if [ "$driver" != kernel ]; then
    need_tool fusefat fusefat
    need_tool fusermount fuse
    [ -e /dev/fuse ] || skip "/dev/fuse does not exist (no FUSE in this kernel or container)"
    { : <>/dev/fuse; } 2>/dev/null || skip "/dev/fuse cannot be opened for reading and writing"
  fi
  [ -f "$1" ] || die "no such image: $1"
  image=$(absolute "$1")
  refuse_if_mounted "$image"
  if [ $# -eq 2 ]; then
    [ -d "$2" ] || die "no such folder: $2"
    dir=$(absolute "$2")
    ! in_mount_table "$dir" || die "$dir is a mount point already"
    [ -z "$(ls -A "$dir")" ] || die "$dir is not empty"
  else
    dir=$(mktemp -d "${TMPDIR:-/tmp}/fat-mnt.XXXXXXXX")
    made_dir=1
  fi
  if [ "$driver" = kernel ]; then
    local status=0
    (kernel_mount "$image" "$dir") || status=$?
    if [ "$status" -ne 0 ]; then
      [ "$made_dir" -eq 0 ] || rmdir "$dir"
      exit "$status"
    fi
    [ "$made_dir" -eq 0 ] || echo "$dir"
    return
  fi
  log=$(mktemp "${TMPDIR:-/tmp}/fat-mount-log.XXXXXXXX")
  # The image's path as the mount's source names the volume in mountinfo; fuse's option parser
  # takes a backslash before a comma or a backslash as an escape.
  fsname=${image//\\/\\\\}; fsname=${fsname//,/\\,}
  serve "$image" "$dir" "$fsname" </dev/null >"$log" 2>&1 &
  pid=$!
  tenths=$mount_wait_tenths
  until mountpoint -q "$dir"; do
    if ! alive "$pid" || [ "$tenths" -le 0 ]; then
      kill "$pid" 2>/dev/null || true
      wait_for_exit "$pid" 30 || kill -9 "$pid" 2>/dev/null || true
      reason=$(fuse_unavailable_in "$log")
      [ "$made_dir" -eq 0 ] || rmdir "$dir"
      if [ -n "$reason" ]; then
        rm -f "$log"
        skip "FUSE is not usable here: $reason"
      fi
      echo "fat-volume: fusefat did not mount $image on $dir; its output:" >&2
      cat "$log" >&2
      rm -f "$log"
      exit 1
    fi
    sleep 0.1; tenths=$((tenths - 1))
  done
  rm -f "$log"
  [ "$made_dir" -eq 0 ] || echo "$dir"
}

cmd_unmount() {
  [ $# -eq 1 ] || die "usage: unmount DIR"
  local dir pid tries=$unmount_tries
  dir=$(absolute "$1")
  if [ "$driver" = kernel ]; then
    # The loop device goes with the mount (busybox sets it to clear itself).
    if in_mount_table "$dir"; then umount "$dir" || die "cannot unmount $dir (busy?)"; fi
  else
    if in_mount_table "$dir"; then
      until fusermount -u "$dir" 2>/dev/null; do
        tries=$((tries - 1))
        if [ "$tries" -le 0 ]; then
          fusermount -u "$dir" && break
          for pid in $(fusefat_pids "$dir"); do kill -KILL "$pid" 2>/dev/null || true; done
          fusermount -uz "$dir" 2>/dev/null || true
          die "cannot unmount $dir (busy?): its fusefat ended"
        fi
        sleep 0.1
      done
    fi
    # fusefat writes its last changes to the image after the kernel lets go of the mount.
    # One that does not end (fusefat can spin for ever on a damaged FAT16 folder) is ended, so
    # that no later program that looks at the mounts waits on it.
    for pid in $(fusefat_pids "$dir"); do
      wait_for_exit "$pid" 100 && continue
      kill -KILL "$pid" 2>/dev/null || true
      fusermount -uz "$dir" 2>/dev/null || true
      die "fusefat (pid $pid) still ran after unmounting $dir: ended it"
    done
  fi
  case $(basename "$dir") in
    fat-mnt.*) rmdir "$dir" 2>/dev/null || true ;;
  esac
}

cmd_with() {
  [ $# -ge 2 ] || die "usage: with IMAGE COMMAND [ARG...]"
  local image=$1 dir status=0
  shift
  dir=$(cmd_mount "$image")
  trap 'cd /; cmd_unmount "$dir" || true' EXIT
  trap 'exit 130' INT TERM
  FAT_DIR=$dir "$@" || status=$?
  trap - EXIT
  cmd_unmount "$dir"
  return "$status"
}

# fatsort -l prints "File system: ..." and then one block per folder: a line with the folder's
# path ("/", "/Sub/", ...), a line per entry, and an empty line. Names hold no "/".
cmd_order() {
  [ $# -ge 1 ] && [ $# -le 2 ] || die "usage: order IMAGE [PATH-INSIDE]"
  local image=$1 path=${2:-/} listing
  need_tool fatsort fatsort
  [ -f "$image" ] || die "no such image: $image"
  refuse_if_mounted "$(absolute "$image")"
  path=/${path#/}; path=${path%/}/; [ "$path" != "//" ] || path=/
  # fatsort warns about the locale whatever it is; its other messages matter.
  listing=$(LC_ALL=C.UTF-8 fatsort -l "$image" 2> >(grep -v 'locale does not support' >&2)) ||
    die "fatsort cannot read $image"
  awk -v want="$path" '
    NR == 1 { next }
    /^\// { inside = ($0 == want); if (inside) found = 1; next }
    /^$/ { inside = 0; next }
    inside { print }
    END { if (!found) exit 3 }' <<<"$listing" || die "no folder $path in $image"
}

# What fsck says of a volume that was not unmounted and of nothing else: the dirty mark in the
# boot sector, on FAT32 the difference it makes to the backup boot sector, and FAT32's count of
# free clusters, a hint that the driver writes when it syncs or unmounts.
readonly fat_dirty_report='^(Dirty bit is set\. Fs was not properly unmounted and some data may be corrupt\.| Automatically removing dirty bit\.|There are differences between boot sector and its backup\.|This is mostly harmless\. Differences: \(offset:original/backup\)|  65:01/00|  Not automatically fixing this\.|Free cluster summary wrong \([0-9]+ vs\. really [0-9]+\)|  Auto-correcting\.|Leaving filesystem unchanged\.|)$'

cmd_check() {
  local cut=0
  if [ "${1:-}" = --cut ]; then cut=1; shift; fi
  [ $# -eq 1 ] || die "usage: check [--cut] IMAGE"
  local image=$1 report status=0 findings fsck=fsck.vfat
  [ -f "$image" ] || die "no such image: $image"
  refuse_if_mounted "$(absolute "$image")"
  # A clean report is the version line and the summary line; anything else is a finding.
  if is_exfat "$image"; then
    fsck=fsck.exfat
    need_tool fsck.exfat exfatprogs
    report=$(fsck.exfat -n "$image" 2>&1) || status=$?
    findings=$(grep -v -E '^exfatprogs version : [0-9.]+$|: clean\. directories [0-9]+, files [0-9]+$' \
      <<<"$report" || true)
  else
    need_tool fsck.vfat dosfstools
    report=$(fsck.vfat -n "$image" 2>&1) || status=$?
    findings=$(grep -v -E '^fsck\.fat [0-9.]+ \(|: [0-9]+ files, [0-9]+/[0-9]+ clusters$' \
      <<<"$report" || true)
    if [ "$cut" -eq 1 ]; then
      findings=$(grep -v -E "$fat_dirty_report" <<<"$findings" || true)
      [ "$status" -ne 1 ] || status=0
    fi
  fi
  if [ "$status" -ne 0 ] || [ -n "$findings" ]; then
    echo "fat-volume: $image is not clean ($fsck status $status):" >&2
    echo "$report" >&2
    exit 1
  fi
}

[ $# -ge 1 ] || die "usage: make|mount|unmount|with|order|check ..."
command=$1
shift
case $command in
  make) cmd_make "$@" ;;
  mount) cmd_mount "$@" ;;
  unmount) cmd_unmount "$@" ;;
  with) cmd_with "$@" ;;
  order) cmd_order "$@" ;;
  check) cmd_check "$@" ;;
  *) die "unknown command: $command" ;;
esac
