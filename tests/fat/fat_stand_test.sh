#!/usr/bin/env bash
# The FAT test stand end to end, on FAT16 and FAT32: files made on a fusefat mount, moved into
# a new subfolder and back one by one in sorted order, and the volume's directory-entry order
# read back unmounted is that sorted order, with every file's content intact and fsck clean.
# The stand's own refusals and its check are tested too. Exit 77: FUSE is not usable here.
set -euo pipefail

source "$(dirname "$0")/test_lib.sh"

still_mounted() {
  local point
  for point in ${mounted[@]+"${mounted[@]}"}; do
    ! awk -v p="$point" '$5 == p { found = 1 } END { exit !found }' /proc/self/mountinfo ||
      echo "$point"
  done
}

# NAMES in a fixed random order; a seeded RANDOM makes a failure repeatable.
random_names() {
  local count=$1 style=$2 i
  RANDOM=$3
  for ((i = 1; i <= count; i++)); do
    case $style in
      short) printf '%04d - %02d\n' $((RANDOM % 10000)) "$i" ;;
      long) printf '%04d - A song with a long title, take %02d.mp3\n' $((RANDOM % 10000)) "$i" ;;
    esac
  done
}

sort_back_in() {
  local type=$1 count=$2 style=$3 image name sorted created
  image=$work/$type-$count-$style.img
  "$volume" make "$image" 64 "$type"
  mapfile -t names < <(random_names "$count" "$style" "$count")
  created=$(printf '%s\n' "${names[@]}")
  sorted=$(LC_ALL=C sort <<<"$created")
  [ "$created" != "$sorted" ] || fail "$type $count $style: the names were made sorted already"

  mount_image "$image"
  for name in "${names[@]}"; do printf '%s' "$name" >"$dir/$name"; done
  mkdir "$dir/shuffle"
  for name in "${names[@]}"; do mv "$dir/$name" "$dir/shuffle/$name"; done
  "$volume" unmount "$dir"
  expect_equal "$type $count $style: the subfolder's order is the order of the moves" \
    "$created" "$("$volume" order "$image" shuffle)"
  expect_equal "$type $count $style: only the subfolder is left in the root" \
    shuffle "$("$volume" order "$image")"

  mount_image "$image"
  while IFS= read -r name; do mv "$dir/shuffle/$name" "$dir/$name"; done <<<"$sorted"
  rmdir "$dir/shuffle"
  expect_equal "$type $count $style: readdir on the mount gives the sorted order" \
    "$sorted" "$(ls -U "$dir")"
  "$volume" unmount "$dir"

  expect_equal "$type $count $style: the root's entry order is the sorted order" \
    "$sorted" "$("$volume" order "$image")"
  "$volume" check "$image" || fail "$type $count $style: fsck finds problems"
  mount_image "$image"
  for name in "${names[@]}"; do
    [ "$(cat "$dir/$name")" = "$name" ] || fail "$type $count $style: $name lost its content"
  done
  "$volume" unmount "$dir"
}

stand_refusals() {
  local image=$work/refusals.img busy=$work/busy
  "$volume" make "$image" 64 FAT16
  if "$volume" make "$image" 2>/dev/null; then fail "make replaced an existing image"; fi
  mkdir "$busy" && touch "$busy/file"
  if "$volume" mount "$image" "$busy" 2>/dev/null; then
    fail "mount used a folder that is not empty"
    "$volume" unmount "$busy"
  fi
  mount_image "$image"
  if "$volume" order "$image" >/dev/null 2>&1; then fail "order read a mounted image"; fi
  if "$volume" check "$image" 2>/dev/null; then fail "check passed a mounted image"; fi
  "$volume" unmount "$dir"
  [ ! -e "$dir" ] || fail "unmount left the mount point it made: $dir"
  if "$volume" order "$image" no-such-folder 2>/dev/null; then fail "order found a missing folder"; fi

  "$volume" check "$image" || fail "a new image is not clean"
  # The flag byte after the FAT16 boot sector's drive number: bit 0 says "not unmounted".
  printf '\001' | dd of="$image" bs=1 seek=37 conv=notrunc status=none
  if "$volume" check "$image" 2>/dev/null; then fail "check passed a volume marked dirty"; fi
}

# Mount once first, so that a machine without FUSE skips before any other result.
probe_image=$work/probe.img
mount_new_image "$probe_image" 64 "$(stand_type FAT32)"
"$volume" unmount "$dir"

for type in $(stand_types FAT16 FAT32); do
  sort_back_in "$type" 12 short
  sort_back_in "$type" 40 long
done
stand_refusals
[ -z "$(still_mounted)" ] || fail "mounts left behind: $(still_mounted)"
finish "FAT stand: every check passed"
