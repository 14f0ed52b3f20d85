#!/usr/bin/env bash
# A walk over a tree on a real FAT volume, korvane -r --reorder and then --undo -r, with the
# entry order of every folder read back from the unmounted image (fatsort -l). Where the file
# system moves folders safely (the kernel's vfat and exfat drivers) each folder holds its
# subfolders first, in the order of their names, then the songs in the order of their new names
# (the cover, which the reorder does not move, stays among them), and the undo puts back every
# folder's order of subfolders and songs. Through FUSE the subfolders
# keep their places (fusefat loses a moved folder's files) and the program says so; there a
# folder without subfolders is reordered and put back exactly, and one with subfolders keeps
# them where they were and every file. Every file keeps its folder, content and time, fsck finds
# nothing, and the undo puts back every name and time.
# Usage: walk_test.sh KORVANE. Exit 77: FUSE is not usable here.
set -euo pipefail

korvane=$1
source "$(dirname "$0")/test_lib.sh"

# The tree's folders, each made after some of the others' files so that entry order is not name
# order; one two levels below an album, one name in small letters (the order ignores case).
folders=("Delta Album" "album Bravo" "album Bravo/Disc 2" "Alpha" "album Bravo/Disc 1"
         "album Bravo/Disc 1/Bonus" "Charlie mix")

# The tree on the mount at $dir: in each folder a few songs and a cover, and in the root too,
# all made in a shuffled order with files between that are removed again, as a stick that has
# seen use has gaps in its folders.
fill() {
  local i n folder title
  for i in 1 2 3; do printf 'gap' >"$dir/gap $i.tmp"; done
  for i in $(seq 0 $((${#folders[@]} - 1))); do
    folder=${folders[$i]}
    mkdir "$dir/$folder"
    if [ $((i % 2)) -eq 0 ]; then title="Root song $i"; else title="A root song with a longer title, take $i"; fi
    printf 'root %d' "$i" >"$dir/$(printf '%02d %s.mp3' $((i * 37 % 100)) "$title")"
    [ "$i" -ne 3 ] || printf 'cover' >"$dir/cover.jpg"
    printf 'gap' >"$dir/$folder/gap.tmp"
    for n in $(for k in 1 2 3 4 5; do echo $(((k * 3 + i) % 5 + 1)); done); do
      if [ $((n % 2)) -eq 0 ]; then title="Track $n"; else title="A track with a longer title, take $n"; fi
      printf '%s %d' "$folder" "$n" >"$dir/$folder/$(printf '%02d - %s.mp3' $(((n * 29 + i * 13) % 100)) "$title")"
    done
    printf 'cover %s' "$folder" >"$dir/$folder/cover.jpg"
    rm "$dir/$folder/gap.tmp"
  done
  rm "$dir"/gap*.tmp
  # Each file a time of its own, in whole seconds of even count (FAT keeps two-second steps).
  i=0
  find "$dir" -type f -print0 | while IFS= read -r -d '' name; do
    i=$((i + 1))
    touch -d "@$((1588748880 + i * 62))" "$name"
  done
}

# Every file with its write time and content, by path.
state() { (cd "$dir" && find . -type f ! -name '.korvane-journal*' -printf '%P\t%T@\t' -exec cat {} \; -printf '\n' | LC_ALL=C sort); }
# Content, time and folder of every file of a state.
by_content() { awk -F'\t' '{ folder = $1; sub("[^/]*$", "", folder); print $3 "\t" $2 "\t" folder }' | LC_ALL=C sort; }
# Every folder's entries in the order of the mount's listing (the order of their slots), the
# journal left out; the same from the unmounted image.
listing() {
  local folder
  for folder in "" "${folders[@]}"; do
    echo "[$folder]"
    ls -U -A "$dir/$folder" | grep -v '^\.korvane-journal$' || true
  done
}
image_listing() {
  local folder
  for folder in "" "${folders[@]}"; do
    echo "[$folder]"
    "$volume" order "$1" "/$folder" | grep -v '^\.korvane-journal$' || true
  done
}
is_folder() {
  local folder
  for folder in "${folders[@]}"; do [ "$folder" = "$1" ] && return 0; done
  return 1
}
# The entries of folder PATH on standard input that are files, or folders.
only_files() { local name; while IFS= read -r name; do is_folder "${1:+$1/}$name" || echo "$name"; done; }
only_folders() { local name; while IFS= read -r name; do ! is_folder "${1:+$1/}$name" || echo "$name"; done; }
# The entries of a folder on standard input without the files that are no music.
music_and_folders() { grep -v -e '\.jpg$' || true; }
# The entries of folder PATH of a listing.
entries_of() { awk -v want="[$2]" '/^\[/ { inside = ($0 == want); next } inside' <<<"$1"; }
# The names of the folders directly inside PATH ("" the root), in the order of their names as the
# program writes them (letter case ignored).
subfolders_of() {
  local folder parent
  for folder in "${folders[@]}"; do
    parent=$(dirname "$folder"); [ "$parent" != . ] || parent=
    [ "$parent" != "$1" ] || basename "$folder"
  done | LC_ALL=C sort -f
}

moves_folders=0
[ "${FAT_DRIVER:-fusefat}" != kernel ] || moves_folders=1

# Each volume is mounted once for the run and once for its undo: fusefat, mounted again on a
# FAT16 image, fails to make entries in a new subfolder, so there the undo runs on a second image
# filled the same way, which was never unmounted.
for type in $(stand_types FAT16 FAT32); do
  image=$work/$type.img
  mount_new_image "$image" 64 "$type"
  fill
  before=$(state)
  order_before=$(listing)

  "$korvane" -q -r --reorder "$dir" >"$work/out" 2>"$work/err" || fail "$type: the walk failed: $(cat "$work/out" "$work/err")"
  grep -q "^Processed: $(grep -c '\.mp3' <<<"$before") files in $((${#folders[@]} + 1)) folders, errors: 0$" "$work/out" ||
    fail "$type: the walk's summary: $(cat "$work/out")"
  if [ "$moves_folders" -eq 1 ]; then
    [ ! -s "$work/err" ] || fail "$type: the walk said: $(cat "$work/err")"
  else
    grep -q '^korvane: --reorder left the subfolders of 3 folders in their order: their file system (FUSE) may lose a moved folder.s files$' "$work/err" ||
      fail "$type: no word about the subfolders left in their order: $(cat "$work/err")"
  fi
  after=$(state)
  # Each file by its content (each unique), with its time and folder: nothing lost, moved to
  # another folder or changed.
  expect_equal "$type: every folder whole, every file's content and time kept" \
    "$(by_content <<<"$before")" "$(by_content <<<"$after")"
  unrenamed=$(cut -f1 <<<"$after" | grep '\.mp3$' | grep -vE '(^|/)[0-9]{4} - [^/]*$' || true)
  [ -z "$unrenamed" ] || fail "$type: songs not renamed: $unrenamed"
  "$volume" unmount "$dir"
  "$volume" check "$image" || fail "$type: fsck found the volume damaged after the walk"

  order=$(image_listing "$image")
  for folder in "" "${folders[@]}"; do
    entries=$(entries_of "$order" "$folder")
    songs=$(cut -f1 <<<"$after" | awk -v want="$folder" '{ path = $0; sub("/?[^/]*$", "", path); if (path == want) print }' |
      sed 's#.*/##' | grep '\.mp3$' | LC_ALL=C sort -f)
    files=$(printf '%s\ncover.jpg' "$songs")
    subfolders=$(subfolders_of "$folder")
    if [ "$moves_folders" -eq 1 ]; then
      expect_equal "$type: /$folder: the subfolders first in the order of their names, then the songs in the order of their new names" \
        "$(printf '%s\n%s' "$subfolders" "$songs" | grep -v '^$')" "$(music_and_folders <<<"$entries")"
      expect_equal "$type: /$folder: every file there" "$(LC_ALL=C sort <<<"$files")" "$(only_files "$folder" <<<"$entries" | LC_ALL=C sort)"
    elif [ -z "$subfolders" ]; then
      expect_equal "$type: /$folder: the songs in the order of their new names, then the cover" \
        "$files" "$entries"
    else
      # The files come back into the free slots between the subfolders that stayed, each into
      # the first one it fits in: their order there depends on the lengths of their names.
      expect_equal "$type: /$folder: every file there" \
        "$(LC_ALL=C sort <<<"$files")" "$(only_files "$folder" <<<"$entries" | LC_ALL=C sort)"
      expect_equal "$type: /$folder: the subfolders where they were" \
        "$(entries_of "$order_before" "$folder" | only_folders "$folder")" "$(only_folders "$folder" <<<"$entries")"
    fi
  done

  if [ "$moves_folders" -eq 1 ] || [ "$type" != FAT16 ]; then
    mount_image "$image"
  else
    "$volume" make "$work/$type-undo.img" 64 "$type"
    image=$work/$type-undo.img
    mount_image "$image"
    fill
    "$korvane" -q -r --reorder "$dir" >/dev/null 2>&1 || fail "$type: the second image's walk failed"
  fi
  "$korvane" -q --undo -r "$dir" >"$work/out" 2>"$work/err" || fail "$type: the undo failed: $(cat "$work/out" "$work/err")"
  expect_equal "$type: the undo puts back every name, time and content" "$before" "$(state)"
  "$volume" unmount "$dir"
  "$volume" check "$image" || fail "$type: fsck found the volume damaged after the undo"
  undone=$(image_listing "$image")
  if [ "$moves_folders" -eq 1 ]; then
    expect_equal "$type: the undo puts back every folder's order of subfolders and songs" \
      "$(music_and_folders <<<"$order_before")" "$(music_and_folders <<<"$undone")"
    continue
  fi
  # Through FUSE the undo's own subfolder takes a free place between the subfolders that stayed,
  # and a file that no longer fits its old place takes the next free one.
  for folder in "" "${folders[@]}"; do
    was=$(entries_of "$order_before" "$folder")
    now=$(entries_of "$undone" "$folder")
    if [ -z "$(subfolders_of "$folder")" ]; then
      expect_equal "$type: /$folder: the undo puts back the entry order" "$was" "$now"
    else
      expect_equal "$type: /$folder: the undo leaves the subfolders where they were" \
        "$(only_folders "$folder" <<<"$was")" "$(only_folders "$folder" <<<"$now")"
      expect_equal "$type: /$folder: the undo puts back every file" "$(LC_ALL=C sort <<<"$was")" "$(LC_ALL=C sort <<<"$now")"
    fi
  done
done

finish "a walk on FAT: every folder reordered and whole, the undo puts back names, times and orders"
