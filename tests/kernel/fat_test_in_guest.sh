#!/usr/bin/env bash
# Runs one of the FAT tests (tests/fat/*_test.sh) inside a guest of the kernel stand, where its
# volumes are mounted by the kernel's own vfat or exfat driver, with every image of type TYPE.
#
#   fat_test_in_guest.sh TYPE TEST [KORVANE [ARG...]]
#
# TYPE: FAT16, FAT32 or exFAT, the type of every image the test makes; vfat: the types the test
# chooses itself (FAT16, FAT32 or both).
#
# The test script, the scripts it uses and KORVANE (given to the test as its first argument) go
# into the guest; the exit status is the test's (77: skipped, here or in the guest).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tests=$(cd "$here/.." && pwd)
type=$1 test=$2
shift 2
case $type in
  FAT16 | FAT32 | exFAT) type_line="export FAT_TYPE=$type" ;;
  vfat) type_line="unset FAT_TYPE" ;;
  *) echo "type must be FAT16, FAT32, exFAT or vfat: $type" >&2; exit 2 ;;
esac

job=$(mktemp -d "${TMPDIR:-/tmp}/kernel-$(basename "$test" .sh)-$type.XXXXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$job"' EXIT
mkdir -p "$job/tests/fat" "$job/tests/kill" "$job/bin"
cp "$tests"/fat/*.sh "$job/tests/fat/"
cp "$tests"/kill/*.sh "$job/tests/kill/"
args=()
if [ $# -gt 0 ]; then
  cp "$1" "$job/bin/korvane"
  args=(/job/bin/korvane "${@:2}")
fi
{
  echo "export FAT_DRIVER=kernel"
  echo "$type_line"
  printf 'exec bash tests/fat/%q' "$(basename "$test")"
  printf ' %q' ${args[@]+"${args[@]}"}
  echo
} >"$job/run"

status=0
bash "$here/stand.sh" boot "$job" --seconds 900 || status=$?
exit "$status"
