#!/usr/bin/env bash
# How fusefat places renamed entries in a folder, read back with "fat-volume.sh order":
#  in place: 12 files a..l renamed one by one to new names shorter, as long, or longer;
#  among others: 12 songs of varied name lengths moved into a subfolder and back in sorted
#  order while two other files stay among them.
set -euo pipefail

volume=$(cd "$(dirname "$0")" && pwd)/fat-volume.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/fat-order.XXXXXXXX")
dir=
trap '[ -z "$dir" ] || "$volume" unmount "$dir" 2>/dev/null || true; rm -rf "$work"' EXIT

in_place() {
  local style=$1 image=$work/in-place-$1.img old new renamed=()
  local -A was
  "$volume" make "$image"
  dir=$("$volume" mount "$image")
  for old in a b c d e f g h i j k l; do echo "$old" >"$dir/$old"; done
  RANDOM=7
  for old in a b c d e f g h i j k l; do
    case $style in
      same-length) new=X$old ;;
      short) new=$(printf '%04d - %s' $((RANDOM % 10000)) "$old") ;;
      long) new=$(printf '%04d - A rather long song title number %s.mp3' $((RANDOM % 10000)) "$old") ;;
    esac
    mv "$dir/$old" "$dir/$new"
    renamed+=("$new")
    was[$new]=$old
  done
  "$volume" unmount "$dir"; dir=
  local order letters=
  order=$("$volume" order "$image")
  while IFS= read -r new; do letters+=${was[$new]}; done <<<"$order"
  echo "in place, $style names: order $([ "$order" = "$(printf '%s\n' "${renamed[@]}")" ] &&
    echo "kept" || echo "changed"), the files made as a..l now stand as $letters"
  "$volume" check "$image" && echo "  fsck clean"
}

among_others() {
  local seed=$1 image=$work/among-$1.img i name names=() sorted songs
  "$volume" make "$image"
  dir=$("$volume" mount "$image")
  RANDOM=$seed
  for i in $(seq 1 12); do
    name=$(printf '%04d - T%s.mp3' $((RANDOM % 10000)) "$(printf '%*s' $((RANDOM % 40)) '' | tr ' ' x)")
    echo "$name" >"$dir/$name"
    names+=("$name")
    [ "$i" -ne 4 ] || echo c >"$dir/cover.jpg"
    [ "$i" -ne 8 ] || echo n >"$dir/notes.txt"
  done
  mkdir "$dir/shuffle"
  for name in "${names[@]}"; do mv "$dir/$name" "$dir/shuffle/$name"; done
  sorted=$(printf '%s\n' "${names[@]}" | LC_ALL=C sort)
  while IFS= read -r name; do mv "$dir/shuffle/$name" "$dir/$name"; done <<<"$sorted"
  rmdir "$dir/shuffle"
  "$volume" unmount "$dir"; dir=
  songs=$("$volume" order "$image" | grep '\.mp3$')
  echo "among others, seed $seed: songs $([ "$songs" = "$sorted" ] && echo "in sorted order" ||
    echo "out of sorted order")"
  "$volume" check "$image" && echo "  fsck clean"
}

for style in same-length short long; do in_place "$style"; done
for seed in 1 2 3 4 5; do among_others "$seed"; done
