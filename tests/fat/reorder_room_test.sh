#!/usr/bin/env bash
# --reorder in the root of a FAT16 volume that is nearly full (its root holds 512 entries, no
# more): 169 songs of three slots each and the journal leave no room for what the reorder takes
# for a while (its second subfolder, fillers in front of the journal). The reorder makes sure
# first and moves nothing: no song stays in a hidden subfolder, every song keeps its place and
# content, the program says so, and the runs after it go on. A root with room is reordered.
# Only on the kernel's own driver, which gives a FAT16 root its fixed size (fusefat answers a
# full root with EPERM).
# Usage: reorder_room_test.sh KORVANE. Exit 77: not on the kernel's driver.
set -euo pipefail

korvane=$1
source "$(dirname "$0")/test_lib.sh"
[ "${FAT_DRIVER:-fusefat}" = kernel ] || { echo "skipped: the kernel's FAT driver only" >&2; exit 77; }

contents() { (cd "$dir" && find . -type f ! -name '.korvane-journal*' -printf '%P\t' -exec cat {} \; -printf '\n' | LC_ALL=C sort); }

for count in 169 120; do
  mount_new_image "$work/root-$count.img" 64 FAT16
  # "Song number 001.mp3": 19 characters, two long-name slots and the 8.3 one.
  for i in $(seq 1 "$count"); do printf 'song %03d' "$i" >"$dir/$(printf 'Song number %03d.mp3' $(((i * 61) % count + 1)))"; done
  before=$(contents)
  order=$(ls -U "$dir")
  status=0
  "$korvane" -q -m dates --reorder "$dir" >"$work/out" 2>"$work/err" || status=$?
  hidden=$(find "$dir" -mindepth 1 -type d)
  [ -z "$hidden" ] || fail "$count songs: a subfolder stayed: $hidden"
  if [ "$count" -eq 169 ]; then
    [ "$status" -eq 1 ] || fail "$count songs: a reorder without room exits $status, not 1"
    grep -q 'FAILED (room for the reorder)' "$work/out" || fail "$count songs: no word of the room: $(cat "$work/out")"
    expect_equal "$count songs: the songs keep their places" "$order" "$(ls -U "$dir" | grep -v '^\.korvane-journal$')"
  else
    [ "$status" -eq 0 ] || fail "$count songs: the reorder failed: $(cat "$work/out" "$work/err")"
  fi
  expect_equal "$count songs: every song there with its content" \
    "$(cut -f2 <<<"$before" | LC_ALL=C sort)" "$(contents | cut -f2 | LC_ALL=C sort)"
  "$korvane" -q -m dates "$dir" >"$work/out" 2>"$work/err" || fail "$count songs: the next run failed: $(cat "$work/err")"
  "$volume" unmount "$dir"
  "$volume" check "$work/root-$count.img" || fail "$count songs: fsck found the volume damaged"
done

finish "a nearly full FAT16 root: the reorder moves nothing it could not bring back"
