#!/usr/bin/env bash
# A --reorder on a real FAT volume killed with SIGKILL at many moments: every file is then in
# the folder or in the reorder's subfolder, exactly once, with its content; the next run brings
# the subfolder's files back first and says so, and --undo then restores every original name.
# Usage: reorder_kill_test.sh KORVANE. Exit 77: FUSE is not usable here.
# The journal's promises (src/journal/journal.h) it checks: 1 (every name the reorder takes out
# is recorded before it goes) and 5 (a reorder a kill cut short is finished by the next run).
set -euo pipefail

korvane=$1
source "$(dirname "$0")/test_lib.sh"

image=$work/fat.img
mount_new_image "$image" 64 "$(stand_type FAT32)"
for i in $(seq 1 30); do printf 'song %02d' "$i" >"$dir/$(printf '%02d - Song %02d.mp3' "$i" "$i")"; done
original=$(cd "$dir" && ls | LC_ALL=C sort)
# The songs' contents wherever they are, one a line (each is one line without its newline;
# one awk reads them all). fusefat has neither RENAME_NOREPLACE nor links, so a move first
# reserves its new name with an empty file dated by the run's mark (a day of 2000 to 2017); a
# kill leaves such a reservation, which the next run removes, or, in the moment before it is
# dated, an empty file of today, which no run can tell for the program's own and leaves.
# Neither is a song.
songs() { (cd "$dir" && find . -type f -size +0 ! -name '.korvane-journal*'); }
all_contents() { (cd "$dir" && find . -type f -size +0 ! -name '.korvane-journal*' -exec awk '{ print }' {} + | LC_ALL=C sort); }
expected_contents=$(for i in $(seq 1 30); do printf 'song %02d\n' "$i"; done | LC_ALL=C sort)

RANDOM=3
interrupted=0
for k in $(seq 1 12); do
  "$korvane" -q --reorder "$dir" >"$work/run.$k.out" 2>&1 &
  pid=$!
  sleep "0.$((RANDOM % 40 + 5))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ "$(all_contents)" = "$expected_contents" ] || { fail "after kill $k: a file was lost or doubled"; diff <(echo "$expected_contents") <(all_contents) | head -n 5 >&2; }
  if [ -n "$(find "$dir" -mindepth 1 -type d)" ]; then interrupted=$((interrupted + 1)); fi
done

# The next run, whatever it is, empties a subfolder that a kill left; --undo does the rest.
undos=0
while "$korvane" -q --undo "$dir" >"$work/undo.out" 2>"$work/undo.err"; do
  undos=$((undos + 1))
  [ "$undos" -le 13 ] || { fail "undo does not come to an end"; break; }
done
grep -q 'nothing to undo' "$work/undo.err" || fail "an undo failed: $(cat "$work/undo.err") $(cat "$work/undo.out")"
[ -z "$(find "$dir" -mindepth 1 -type d)" ] || fail "the reorder's subfolder is left"
restored=$(songs | sed 's|^\./||' | LC_ALL=C sort)
[ "$restored" = "$original" ] || { fail "the undo did not restore every name"; diff <(echo "$original") <(echo "$restored") | head >&2; }
[ "$(all_contents)" = "$expected_contents" ] || fail "a file was lost or doubled in the end"
[ -z "$(cd "$dir" && find . -type f -empty ! -newermt 2018-01-01)" ] || fail "dated reservations are left"
empty=$(cd "$dir" && find . -type f -empty | wc -l)
"$volume" unmount "$dir"
"$volume" check "$image" || fail "fsck found the volume damaged"
finish "12 kills of a reorder on FAT ($interrupted inside it): every file kept once, every name restored ($empty empty reservations a kill cut short)"
