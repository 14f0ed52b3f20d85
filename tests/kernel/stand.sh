#!/usr/bin/env bash
# The kernel stand: Debian's kernel in a qemu guest (TCG), whose vfat and exfat drivers mount
# the test's disks as a desktop mounts a stick.
#
#   stand.sh setup                      fetch the kernel and busybox once, build the initramfs
#   stand.sh start JOB [--disk IMAGE]... [--memory MB]
#                                       boot a guest for folder JOB in the background: JOB is
#                                       /job in the guest, which runs `bash /job/run`; the
#                                       disks are /dev/vda, /dev/vdb, ... in the order given
#   stand.sh wait JOB [SECONDS]         wait for it to power off (killed after SECONDS, default
#                                       600), print its console; exit status: that of /job/run
#   stand.sh boot JOB [--disk IMAGE]... [--memory MB] [--seconds N]
#                                       start and wait
#   stand.sh cut JOB                    kill -9 the guest: the stick pulled, only what reached
#                                       the image file stays
#   stand.sh running JOB                exit status 0 while the guest of JOB runs
#
# The stand keeps its own files of a boot in JOB/.boot (left out of the guest): console.log,
# the guest's console as it comes; out/, what the job wrote to /out; status. Exit status 77
# means "skipped": qemu is missing, or the kernel cannot be had here; the reason is on
# standard error.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
cache=${KORVANE_STAND_CACHE:-$repo/build/kernel-stand}
readonly skipped=77
readonly out_disk_mb=64

die() { echo "kernel stand: $*" >&2; exit 1; }
skip() { echo "kernel stand: skipped: $*" >&2; exit $skipped; }

need_qemu() {
  command -v cpio >/dev/null 2>&1 || skip "cpio is missing"
  qemu-system-x86_64 --version >/dev/null 2>&1 ||
    skip "qemu-system-x86_64 cannot be run here (Debian package qemu-system-x86)"
}

# The base initramfs is made again whenever the script that makes it, the init script or the
# fetched files are newer than it; a lock keeps parallel setups from making it twice.
cmd_setup() {
  local base=$cache/base.cpio status=0
  need_qemu
  mkdir -p "$cache"
  exec 9>"$cache/.lock"
  flock 9
  bash "$here/fetch.sh" "$cache" || status=$?
  [ "$status" -eq 0 ] || exit "$status"
  if [ ! -s "$base" ] || [ "$here/initramfs.sh" -nt "$base" ] || [ "$here/guest-init.sh" -nt "$base" ] ||
     [ "$cache/kernel/vmlinux" -nt "$base" ]; then
    bash "$here/initramfs.sh" base "$cache" "$base.new"
    mv "$base.new" "$base"
  fi
  exec 9>&-
}

job_folder() {
  [ -d "$1" ] && [ -f "$1/run" ] || die "no job folder with a run script: $1"
  (cd "$1" && pwd)
}

alive() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# qemu removes its pid file when it ends; the stand keeps a copy.
guest_pid() { cat "$1/.boot/pid" 2>/dev/null || true; }
# True while PID is the job's guest: a pid file outlives its qemu, and by then the number may be
# another process's (one of a test beside it), which must never be waited for or killed.
guest_alive() { alive "$1" && tr '\0' '\n' <"/proc/$1/cmdline" 2>/dev/null | grep -q -x -F "file:$2/.boot/console.log"; }

cmd_start() {
  local job memory=1024 disks=() drive_args=() disk letter out_letter bios=()
  job=$(job_folder "$1")
  shift
  while [ $# -gt 0 ]; do
    case $1 in
      --disk) [ -f "$2" ] || die "no such disk image: $2"; disks+=("$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"); shift 2 ;;
      --memory) memory=$2; shift 2 ;;
      *) die "unknown option: $1" ;;
    esac
  done
  cmd_setup
  local boot=$job/.boot
  [ -z "$(guest_pid "$job")" ] || ! guest_alive "$(guest_pid "$job")" "$job" || die "a guest of $job still runs"
  rm -rf "$boot"
  mkdir -p "$boot/out"
  bash "$here/initramfs.sh" job "$job" "$boot/job.cpio"
  cat "$cache/base.cpio" "$boot/job.cpio" >"$boot/initramfs.cpio"
  rm -f "$boot/job.cpio"
  truncate -s "${out_disk_mb}M" "$boot/out.tar"
  letter=a
  for disk in "${disks[@]}" "$boot/out.tar"; do
    drive_args+=(-drive "file=$disk,format=raw,if=virtio,cache=writeback")
    out_letter=$letter
    letter=$(echo "$letter" | tr 'a-y' 'b-z')
  done
  # qboot starts a kernel in a fraction of SeaBIOS's time.
  [ ! -f /usr/share/qemu/qboot.rom ] || bios=(-bios /usr/share/qemu/qboot.rom)
  qemu-system-x86_64 -accel tcg -m "$memory" -smp 1 -nodefaults -no-user-config -display none \
    -no-reboot "${bios[@]}" -kernel "$cache/kernel/vmlinux" -initrd "$boot/initramfs.cpio" \
    -append "console=ttyS0 quiet panic=-1 stand.out=vd$out_letter" \
    -serial "file:$boot/console.log" "${drive_args[@]}" \
    -daemonize -pidfile "$boot/qemu.pid" >"$boot/qemu.log" 2>&1 ||
    { cat "$boot/qemu.log" >&2; die "qemu did not start"; }
  cp "$boot/qemu.pid" "$boot/pid"
}

cmd_wait() {
  local job seconds=${2:-600} pid tenths status
  job=$(job_folder "$1")
  pid=$(guest_pid "$job")
  [ -n "$pid" ] || die "no guest was started for $job"
  tenths=$((seconds * 10))
  while guest_alive "$pid" "$job"; do
    if [ "$tenths" -le 0 ]; then
      kill -KILL "$pid" 2>/dev/null || true
      cat "$job/.boot/console.log"
      die "the guest of $job did not power off within $seconds s"
    fi
    sleep 0.1
    tenths=$((tenths - 1))
  done
  cat "$job/.boot/console.log"
  tar -x -f "$job/.boot/out.tar" -C "$job/.boot/out" 2>/dev/null || true
  status=$(cat "$job/.boot/out/status" 2>/dev/null || true)
  [ -n "$status" ] || die "the guest of $job ended without its job's status"
  echo "$status" >"$job/.boot/status"
  return "$status"
}

cmd_boot() {
  local job=$1 seconds=600 args=()
  shift
  while [ $# -gt 0 ]; do
    case $1 in
      --seconds) seconds=$2; shift 2 ;;
      *) args+=("$1"); shift ;;
    esac
  done
  cmd_start "$job" ${args[@]+"${args[@]}"}
  cmd_wait "$job" "$seconds"
}

cmd_cut() {
  local job pid
  job=$(job_folder "$1")
  pid=$(guest_pid "$job")
  [ -n "$pid" ] || die "no guest was started for $job"
  if guest_alive "$pid" "$job"; then kill -KILL "$pid" 2>/dev/null || true; fi
  while guest_alive "$pid" "$job"; do sleep 0.01; done
}

cmd_running() {
  local job pid
  job=$(job_folder "$1")
  pid=$(guest_pid "$job")
  [ -n "$pid" ] && guest_alive "$pid" "$job"
}

[ $# -ge 1 ] || die "usage: setup | start JOB ... | wait JOB [SECONDS] | boot JOB ... | cut JOB | running JOB"
command=$1
shift
case $command in
  setup) cmd_setup ;;
  start) cmd_start "$@" ;;
  wait) cmd_wait "$@" ;;
  boot) cmd_boot "$@" ;;
  cut) cmd_cut "$@" ;;
  running) cmd_running "$@" ;;
  *) die "unknown command: $command" ;;
esac
