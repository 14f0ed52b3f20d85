#!/usr/bin/env bash
# --reorder on a real FAT volume: after a shuffle, the folder's directory-entry order (read
# back from the unmounted image) holds the music files in the sorted order of the new names, the
# other files (which the reorder does not move) keep their order among themselves, every file
# keeps its content and fsck finds nothing. With --dry-run the order is shown and
# nothing changes; on a file system that keeps no order the program says so and leaves it.
# Usage: reorder_test.sh KORVANE. Exit 77: FUSE is not usable here.
set -euo pipefail

korvane=$1
source "$(dirname "$0")/test_lib.sh"

for type in $(stand_types FAT16 FAT32); do
  image=$work/$type.img
  mount_new_image "$image" 64 "$type"
  # Gaps in the folder, as a stick that has seen use has them: files made, some removed. Names
  # of two lengths, so that a short one could fill a gap that a long one had to pass.
  for i in $(seq 1 12); do printf 'old' >"$dir/old file number $i.tmp"; done
  RANDOM=7
  for i in $(seq 1 36); do
    if [ $((i % 3)) -eq 0 ]; then title=$(printf 'Song %02d' "$i"); else title=$(printf 'A song with a title, take %02d' "$i"); fi
    printf 'song %02d' "$i" >"$dir/$(printf '%02d - %s.mp3' $((RANDOM % 100)) "$title")"
    [ "$i" -ne 18 ] || printf 'cover' >"$dir/cover.jpg"
  done
  for i in 2 5 6 9 11; do rm "$dir/old file number $i.tmp"; done
  before=$(cd "$dir" && ls -U)

  preview=$("$korvane" -q -n --reorder "$dir") || fail "$type: the preview failed"
  expect_equal "$type: a preview changes nothing" "$before" "$(cd "$dir" && ls -U)"
  grep -q '^Entry order to be written:$' <<<"$preview" || fail "$type: the preview shows no order"

  out=$("$korvane" -q --reorder "$dir" 2>"$work/err") || fail "$type: the run failed: $out $(cat "$work/err")"
  [ ! -s "$work/err" ] || fail "$type: the run said: $(cat "$work/err")"
  music=$(cd "$dir" && ls | grep '\.mp3$' | LC_ALL=C sort)
  [ "$(wc -l <<<"$music")" -eq 36 ] || fail "$type: $(wc -l <<<"$music") music files, not 36"
  grep -qvE '^[0-9]{4} - (A song|Song)' <<<"$music" && fail "$type: a file was not renamed"
  others=$(cd "$dir" && ls -U -A | grep -v -e '\.mp3$' -e '^\.korvane-journal$')
  [ -f "$dir/.korvane-journal" ] || fail "$type: the run left no journal"
  "$volume" unmount "$dir"

  # The journal keeps its own place: the run holds it open throughout and never moves it.
  order=$("$volume" order "$image" | grep -v '^\.korvane-journal$')
  expect_equal "$type: the music files in the order of their new names" "$music" "$(grep '\.mp3$' <<<"$order")"
  expect_equal "$type: the other files in their order" "$others" "$(grep -v '\.mp3$' <<<"$order")"
  "$volume" check "$image" || fail "$type: fsck found the volume damaged"

  mount_image "$image"
  [ -z "$(find "$dir" -mindepth 1 -type d)" ] || fail "$type: the reorder's subfolder was left"
  contents=$(cd "$dir" && cat ./*.mp3 | fold -w7 | LC_ALL=C sort | tr '\n' ' ')
  expected=$(for i in $(seq 1 36); do printf 'song %02d\n' "$i"; done | LC_ALL=C sort | tr '\n' ' ')
  expect_equal "$type: every file kept its content" "$expected" "$contents"
  [ "$(cat "$dir/cover.jpg")" = cover ] || fail "$type: cover.jpg lost its content"
  "$volume" unmount "$dir"
done

# The journal in the way: a first run makes it after the songs and moves their longer new names
# past it, so that the reorder's names have to pass it, and a gap is left in front of it that the
# next song does not fit. The cover, made later and shorter, would take that gap, out of order.
# Folders of 3 to 6 songs of one name length leave gaps of every size there.
counts=(3 4 5 6)
for type in $(stand_types FAT16 FAT32); do
  image=$work/$type-journal.img
  mount_new_image "$image" 64 "$type"
  for n in "${counts[@]}"; do
    mkdir "$dir/n$n"
    for i in $(seq 1 "$n"); do printf 'song %02d' "$i" >"$dir/n$n/$(printf 's%02d with a longer title.mp3' "$i")"; done
    "$korvane" -q "$dir/n$n" >"$work/out" 2>&1 || fail "$type: the first run in n$n failed: $(cat "$work/out")"
    printf 'cover' >"$dir/n$n/cover.jpg"
    "$korvane" -q --reorder "$dir/n$n" >"$work/out" 2>&1 || fail "$type: the reorder of n$n failed: $(cat "$work/out")"
    music[n]=$(cd "$dir/n$n" && ls | grep '\.mp3$' | LC_ALL=C sort)
  done
  "$volume" unmount "$dir"
  for n in "${counts[@]}"; do
    order=$("$volume" order "$image" "/n$n" | grep -v '^\.korvane-journal$')
    # The cover stays where it was made; the songs keep their order around it.
    expect_equal "$type: n$n: the songs in the order of their new names" "${music[n]}" "$(grep '\.mp3$' <<<"$order")"
    expect_equal "$type: n$n: every file there" "$(printf '%s\ncover.jpg' "${music[n]}" | LC_ALL=C sort)" \
      "$(LC_ALL=C sort <<<"$order")"
  done
  "$volume" check "$image" || fail "$type: fsck found the volume damaged"
done

# A folder on a file system that keeps no entry order: said once, nothing moved.
plain=$work/plain
mkdir "$plain"
printf 'x' >"$plain/song.mp3"
"$korvane" -q --reorder "$plain" >/dev/null 2>"$work/err" || fail "the run on a plain folder failed"
grep -q 'keeps no entry order' "$work/err" || fail "no word about the order on a plain folder: $(cat "$work/err")"

finish "reorder on FAT: the entries follow the new names, the volume is clean"
