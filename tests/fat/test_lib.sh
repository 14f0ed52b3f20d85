# What the FAT tests share, sourced at their start: the stand's script, a work folder removed
# on exit with every mount still up, a failure counter and the mount that passes on a skip.
# shellcheck shell=bash

volume=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fat-volume.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/fat-$(basename "$0" .sh).XXXXXXXX")
dir=
mounted=()
cleanup() {
  local point
  for point in ${mounted[@]+"${mounted[@]}"}; do "$volume" unmount "$point" 2>/dev/null || true; done
  [ -n "${KEEP:-}" ] || rm -rf "$work"  # KEEP=1 keeps the images for a look
}
trap cleanup EXIT

# The volume type of a test's image: the test's own choice, or the one the stand runs every test
# with (FAT_TYPE=FAT16, FAT32 or exFAT: the kernel stand runs each test once per type).
stand_type() { echo "${FAT_TYPE:-$1}"; }
stand_types() { echo "${FAT_TYPE:-$*}"; }

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# WHAT, EXPECTED, ACTUAL: a failure with the difference when the two differ.
expect_equal() {
  [ "$2" = "$3" ] && return 0
  fail "$1"
  diff <(echo "$2") <(echo "$3") >&2 || true
}

# Mounts IMAGE on a new folder of the stand's own, left in $dir; exits with the stand's status
# (77: skipped) when it cannot.
mount_image() {
  local status=0
  dir=$("$volume" mount "$1") || status=$?
  [ "$status" -eq 0 ] || exit "$status"
  mounted+=("$dir")
}

# Makes IMAGE (SIZE_MB, FAT16, FAT32 or exFAT) and mounts it as mount_image does.
mount_new_image() {
  "$volume" make "$1" "$2" "$3"
  mount_image "$1"
}

# The last line of a test: MESSAGE when every check passed, else the count and status 1.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "$1"
}
