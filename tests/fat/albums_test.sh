#!/usr/bin/env bash
# An album shuffle on a real FAT volume, korvane -r --albums --reorder and then --undo -r, with
# the entry order of every folder read back from the unmounted image (fatsort -l). On the
# kernel's vfat and exfat drivers every subfolder gets a prefix before its name (an old one
# replaced), every song keeps its name, content and time, each folder holds its subfolders
# first in the order of their new names and then its songs by name (a folder without subfolders
# too), fsck finds nothing, and the
# undo puts back every name, time and folder's order. Through FUSE no folder is renamed, nothing
# changes, and the program says so.
# Usage: albums_test.sh KORVANE. Exit 77: FUSE is not usable here.
set -euo pipefail

korvane=$1
source "$(dirname "$0")/test_lib.sh"

folders=("Delta Album" "album Bravo" "album Bravo/Disc 2" "02 - Alpha" "album Bravo/Disc 1" "1999")

# Each folder made after some of the others' files, so that entry order is not name order.
fill() {
  local i n folder
  for i in $(seq 0 $((${#folders[@]} - 1))); do
    folder=${folders[$i]}
    mkdir "$dir/$folder"
    printf 'root %d' "$i" >"$dir/$(printf '%02d Root song %d.mp3' $((i * 37 % 100)) "$i")"
    for n in 3 1 2; do printf '%s %d' "$folder" "$n" >"$dir/$folder/$(printf '%02d - Track %d.mp3' "$n" "$n")"; done
    printf 'cover %s' "$folder" >"$dir/$folder/cover.jpg"
  done
  i=0
  find "$dir" -type f -print0 | while IFS= read -r -d '' name; do
    i=$((i + 1))
    touch -d "@$((1588748880 + i * 62))" "$name"
  done
}

# Every file with its write time and content, by path; every folder by its path.
state() { (cd "$dir" && find . -type f ! -name '.korvane-journal*' -printf '%P\t%T@\t' -exec cat {} \; -printf '\n' | LC_ALL=C sort); }
folders_now() { (cd "$dir" && find . -mindepth 1 -type d ! -name '.korvane-*' -printf '%P\n' | LC_ALL=C sort); }
# Content, time and song name of every file (its folder's name is what changes).
by_content() { awk -F'\t' '{ name = $1; sub(".*/", "", name); print $3 "\t" $2 "\t" name }' | LC_ALL=C sort; }
# The folders directly in PATH ("" the root) among those given on standard input, by name.
children() { awk -v want="$1" '{ parent = $0; if (!sub("/[^/]*$", "", parent)) parent = ""; if (parent == want) { sub(".*/", ""); print } }' | LC_ALL=C sort -f; }

moves_folders=0
[ "${FAT_DRIVER:-fusefat}" != kernel ] || moves_folders=1

for type in $(stand_types FAT32); do
  image=$work/$type.img
  mount_new_image "$image" 64 "$type"
  fill
  before=$(state)
  folders_before=$(folders_now)
  "$volume" unmount "$dir"
  order_before=$(for folder in "" "${folders[@]}"; do echo "[$folder]"; "$volume" order "$image" "/$folder" | grep -v '^\.korvane-journal$' || true; done)
  mount_image "$image"

  "$korvane" -q -r --albums --reorder "$dir" >"$work/out" 2>"$work/err" || fail "$type: the shuffle failed: $(cat "$work/out" "$work/err")"
  if [ "$moves_folders" -eq 0 ]; then
    grep -q '^korvane: --albums left the subfolders of 2 folders under their names: their file system (FUSE) does not rename folders safely$' "$work/err" ||
      fail "$type: no word about the folders left under their names: $(cat "$work/err")"
    expect_equal "$type: through FUSE nothing changes" "$before" "$(state)"
    continue
  fi
  grep -q "^Processed: ${#folders[@]} subfolders in $((${#folders[@]} + 1)) folders, errors: 0$" "$work/out" || fail "$type: the summary: $(cat "$work/out")"
  [ ! -s "$work/err" ] || fail "$type: the shuffle said: $(cat "$work/err")"
  after=$(state)
  folders_after=$(folders_now)
  expect_equal "$type: every song kept with its name, content and time" "$(by_content <<<"$before")" "$(by_content <<<"$after")"
  unprefixed=$(awk -F/ '{ if ($NF !~ /^[0-9][0-9][0-9][0-9] - /) print }' <<<"$folders_after")
  [ -z "$unprefixed" ] || fail "$type: folders without a new prefix: $unprefixed"
  grep -q '/\?[0-9]\{4\} - Alpha$' <<<"$folders_after" || fail "$type: 02 - Alpha kept its old prefix: $folders_after"
  grep -q '^[0-9]\{4\} - 1999$' <<<"$folders_after" || fail "$type: 1999 lost its name: $folders_after"
  "$volume" unmount "$dir"
  "$volume" check "$image" || fail "$type: fsck found the volume damaged after the shuffle"
  while IFS= read -r folder; do
    entries=$("$volume" order "$image" "/$folder" | grep -v -e '^\.korvane-journal$' -e '\.jpg$' || true)
    songs=$(cut -f1 <<<"$after" | awk -v want="$folder" '{ path = $0; if (!sub("/[^/]*$", "", path)) path = ""; if (path == want) print }' |
      sed 's#.*/##' | grep '\.mp3$' | LC_ALL=C sort -f)
    expect_equal "$type: /$folder: the subfolders first in the order of their new names, then the songs by name" \
      "$(printf '%s\n%s' "$(children "$folder" <<<"$folders_after")" "$songs" | grep -v '^$')" "$entries"
  done < <(printf '\n%s\n' "$folders_after" | awk -F/ 'NF < 2')

  mount_image "$image"
  "$korvane" -q --undo -r "$dir" >"$work/out" 2>"$work/err" || fail "$type: the undo failed: $(cat "$work/out" "$work/err")"
  expect_equal "$type: the undo puts back every name, time and content" "$before" "$(state)"
  expect_equal "$type: the undo puts back every folder's name" "$folders_before" "$(folders_now)"
  "$volume" unmount "$dir"
  "$volume" check "$image" || fail "$type: fsck found the volume damaged after the undo"
  undone=$(for folder in "" "${folders[@]}"; do echo "[$folder]"; "$volume" order "$image" "/$folder" | grep -v '^\.korvane-journal$' || true; done)
  # The covers stay where they are, and the names come back around them.
  expect_equal "$type: the undo puts back every folder's order of subfolders and songs" \
    "$(grep -v '\.jpg$' <<<"$order_before")" "$(grep -v '\.jpg$' <<<"$undone")"
done

finish "album shuffles on FAT: every folder renamed and whole, its order written, the undo puts back names, times and orders"
