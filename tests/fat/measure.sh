#!/usr/bin/env bash
# Runs groups of fat_probe questions, each on a new FAT image: mount, ask, unmount, check the
# volume with fsck, mount again and read back what the group left. Prints the answers.
#
#   measure.sh PROBE [--type FAT16|FAT32] [GROUP...]   (no GROUP: every group but "fill")
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
volume=$here/fat-volume.sh
probe=$1
shift
type=FAT32
if [ "${1:-}" = --type ]; then type=$2; shift 2; fi
if [ $# -eq 0 ]; then
  mapfile -t groups < <("$probe" --list | grep -v -x fill)
else
  groups=("$@")
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/fat-measure.XXXXXXXX")
trap 'rm -rf "$work"' EXIT

for group in "${groups[@]}"; do
  image=$work/$group.img
  "$volume" make "$image" 64 "$type"
  echo "== $group ($type)"
  "$volume" with "$image" sh -c '"$1" "$FAT_DIR" "$2"' probe "$probe" "$group"
  if findings=$("$volume" check "$image" 2>&1); then
    echo "fsck: clean"
  else
    echo "fsck: not clean:"
    grep -v -E '^(fat-volume: |fsck\.fat |Leaving filesystem unchanged|$)|: [0-9]+ files, ' <<<"$findings" |
      sed 's/^/  /'
  fi
  "$volume" with "$image" sh -c '"$1" --after-remount "$FAT_DIR" "$2"' probe "$probe" "$group"
  rm -f "$image"
done
