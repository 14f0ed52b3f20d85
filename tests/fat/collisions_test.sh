#!/usr/bin/env bash
# The console program on a real FAT volume, which has no RENAME_NOREPLACE and refuses hard
# links: names that collide keep both files, the failure is reported, and the volume stays
# clean. Usage: collisions_test.sh KORVANE. Exit 77: FUSE is not usable here.
set -euo pipefail

korvane=$1
source "$(dirname "$0")/test_lib.sh"

image=$work/fat.img
mount_new_image "$image" 64 "$(stand_type FAT16)"

printf 'first' >"$dir/01 a.mp3"
printf 'second' >"$dir/02 a.mp3"
printf 'own' >"$dir/b.mp3"
out=$("$korvane" --mode clean "$dir" 2>"$work/err") && code=0 || code=$?
[ "$code" -eq 1 ] || fail "exit status $code, expected 1 (one file failed)"
grep -q ' - FAILED (rename file)$' <<<"$out" || fail "no failure in the report: $out"
grep -q '^  ERROR: File exists$' <<<"$out" || fail "the failure does not say the name is taken: $out"
names=$(cd "$dir" && ls | sort | tr '\n' '|')
case $names in
  "01 a.mp3|a.mp3|b.mp3|" | "02 a.mp3|a.mp3|b.mp3|") ;;
  *) fail "names after the run: $names" ;;
esac
contents=$(cd "$dir" && cat ./*.mp3 | fold -w1 | sort | tr -d '\n')
expected=$(printf 'firstsecondown' | fold -w1 | sort | tr -d '\n')
[ "$contents" = "$expected" ] || fail "a file's content was lost"

# A shuffle onto a volume where every new name is free: all are renamed, none lost.
out=$("$korvane" "$dir" 2>>"$work/err") && code=0 || code=$?
[ "$code" -eq 0 ] || fail "the shuffle exited $code: $out"
[ "$(cd "$dir" && ls | wc -l)" -eq 3 ] || fail "the shuffle lost or added a file"
[ "$(cd "$dir" && ls | grep -cE '^[0-9]{4} - ')" -eq 3 ] || fail "not every file got a prefix"

"$volume" unmount "$dir"
"$volume" check "$image" || fail "fsck found the volume damaged"
finish "collisions on FAT: both files kept, the failure reported, the volume clean"
