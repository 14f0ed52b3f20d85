#!/usr/bin/env bash
# --reorder and --undo on a real FAT volume, as a stick that has seen use has it (gaps in its
# folder, old dates): a rename and a reorder's moves keep each file's own times (fusefat gives a
# file the entry, and the times, of the reservation it is renamed onto), the dates of the dates
# mode survive its reorder, and --undo puts back the names, the times and the entry order that
# the folder had before. A file that the file system will not move (fusefat makes no name that
# is not ASCII) keeps its place and is counted on standard error; the others are reordered.
# Usage: reorder_undo_test.sh KORVANE. Exit 77: FUSE is not usable here.
set -euo pipefail

korvane=$1
source "$(dirname "$0")/test_lib.sh"

# Songs with old dates, other files, and gaps where files were removed.
fill() {
  local i name
  for i in $(seq 1 12); do printf 'old' >"$dir/old file number $i.tmp"; done
  for i in $(seq 1 20); do
    name=$(printf '%02d - Song title %d.mp3' $((i * 37 % 100)) "$i")
    printf 'song %02d' "$i" >"$dir/$name"
    touch -d "2020-01-0$((i % 9 + 1)) 10:00:0$((i % 5 * 2))" "$dir/$name"
  done
  printf 'cover' >"$dir/cover.jpg"
  for i in 2 5 6 9 11; do rm "$dir/old file number $i.tmp"; done
}
# Every file with its write time, and its content, by name.
state() { (cd "$dir" && for f in *; do printf '%s\t%s\t%s\n' "$f" "$(stat -c %Y "$f")" "$(cat "$f")"; done); }

# Each volume is mounted once: fusefat, mounted again on a FAT16 image, fails to make entries in
# a new subfolder (a create says ENOENT and leaves an empty file) and may then spin for ever.
# The order before the run is read on the mount, which lists entries in the order of their slots.
for type in $(stand_types FAT16 FAT32); do
  image=$work/$type.img
  mount_new_image "$image" 64 "$type"
  fill
  before=$(state)
  order_before=$(ls -U -A "$dir")

  "$korvane" -q --reorder "$dir" >/dev/null 2>"$work/err" || fail "$type: the reorder failed: $(cat "$work/err")"
  moved=$(state)
  expect_equal "$type: the songs keep their own times through renames and moves" \
    "$(cut -f2,3 <<<"$before" | LC_ALL=C sort)" "$(grep -v '^\.korvane-journal' <<<"$moved" | cut -f2,3 | LC_ALL=C sort)"

  "$korvane" -q --undo "$dir" >/dev/null 2>"$work/err" || fail "$type: the undo failed: $(cat "$work/err")"
  expect_equal "$type: names, times and contents as before" "$before" "$(state)"
  "$volume" unmount "$dir"
  expect_equal "$type: the entry order as before" "$order_before" "$("$volume" order "$image")"
  "$volume" check "$image" || fail "$type: fsck found the volume damaged"

  # The dates the dates mode sets survive the reorder that follows it.
  mount_new_image "$work/$type-dates.img" 64 "$type"
  fill
  before=$(state)
  "$korvane" -q -m dates --reorder "$dir" >/dev/null 2>"$work/err" || fail "$type: the dates run failed: $(cat "$work/err")"
  now=$(date +%s)
  stuck=$(cd "$dir" && for f in *.mp3; do t=$(stat -c %Y "$f"); [ $((t - now)) -gt 10 ] || echo "$f"; done)
  [ -z "$stuck" ] || fail "$type: files that lost their new dates in the reorder: $(head -n 3 <<<"$stuck" | tr '\n' '|')"
  "$korvane" -q --undo "$dir" >/dev/null 2>"$work/err" || fail "$type: the dates undo failed: $(cat "$work/err")"
  expect_equal "$type: the dates undone" "$before" "$(state)"
  "$volume" unmount "$dir"
done

# A song whose name fusefat cannot make, copied onto the stick by another system (the kernel's
# drivers make any name: there nothing stays behind). The dates mode leaves the names as they
# are; the reorder, which moves the music files alone, cannot move that one.
if [ "${FAT_DRIVER:-fusefat}" = kernel ]; then
  finish "reorder and undo on FAT: times kept, dates kept, names, times and order put back"
  exit 0
fi
image=$work/unmovable.img
"$volume" make "$image" 64 FAT32
for i in 1 2 3; do
  printf 'song %d' "$i" >"$work/s$i"
  MTOOLS_SKIP_CHECK=1 mcopy -i "$image" "$work/s$i" "::0$i Song $i.mp3"
done
printf 'song 4' >"$work/c"
MTOOLS_SKIP_CHECK=1 mcopy -i "$image" "$work/c" "::Песня.mp3"
mount_image "$image"
status=0
"$korvane" -q -m dates --reorder "$dir" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "a reorder that could not move a file exits $status, not 1"
grep -q 'could not move 1 file; it kept its place' "$work/err" || fail "no count of the file not moved: $(cat "$work/err")"
[ "$(cat "$dir/Песня.mp3")" = 'song 4' ] || fail "the song fusefat cannot move lost its content"
[ -z "$(find "$dir" -mindepth 1 -type d)" ] || fail "the reorder's subfolder was left"
songs=$(cd "$dir" && ls -tr -- 0*.mp3)
"$volume" unmount "$dir"
expect_equal "the songs stand in the order of their new dates" "$songs" "$("$volume" order "$image" | grep '^0.*\.mp3$')"
"$volume" check "$image" || fail "fsck found the volume with the song fusefat cannot move damaged"

finish "reorder and undo on FAT: times kept, dates kept, names, times and order put back; a file that cannot move is counted"
