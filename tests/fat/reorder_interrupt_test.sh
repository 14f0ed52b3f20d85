#!/usr/bin/env bash
# Ctrl-C (SIGINT, once) during a --reorder (of the dates mode, which leaves the names and so the
# order before the reorder as they were) and during the --undo that puts the order back, on a
# real FAT volume, sent once the reorder's subfolder stands: the program stops at its next safe
# point and exits 130 with a word on standard error, every song is there once with its content,
# nothing of the reorder's own is left, and the songs stand in one of the folder's two orders
# (the one before the reorder, or its new one). After the stopped undo the times are back, and
# where the old order is not, the next --undo writes it; the journal is then gone.
# Usage: reorder_interrupt_test.sh KORVANE [SONGS]. Exit 77: FUSE is not usable here.
# The journal's promises (src/journal/journal.h) it checks: 5 (what a stop leaves: a reorder and
# its undo stopped at a safe point leave nothing of the program's own, and the next undo goes
# on).
set -euo pipefail

korvane=$1
songs=${2:-120}
source "$(dirname "$0")/test_lib.sh"

contents() { (cd "$dir" && find . -type f ! -name '.korvane-journal*' -exec cat {} + | fold -w8 | LC_ALL=C sort); }
times() { (cd "$dir" && stat -c '%n %Y' -- *.mp3 | LC_ALL=C sort); }
music_order() { (cd "$dir" && ls -U | grep '\.mp3$' || true); }
own_left() { (cd "$dir" && find . -mindepth 1 \( -name '.korvane-*' -o -name 'korv*.tmp' \) ! -name '.korvane-journal' -print); }

# interrupt WHAT ARGS...: runs the program with ARGS on $dir, sends it SIGINT once the reorder's
# subfolder stands (or it ended first), and leaves its exit status in $status and its words in
# $work/WHAT.err.
interrupt() {
  local what=$1 pid tries=0
  shift
  "$korvane" "$@" "$dir" >"$work/$what.out" 2>"$work/$what.err" &
  pid=$!
  # bash's own globbing, no process a look: the kernel's drivers reorder fast.
  local folders=()
  shopt -s nullglob
  until folders=("$dir"/.korvane-*/) && [ ${#folders[@]} -gt 0 ] || ! kill -0 "$pid" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -lt 200000 ] || break
  done
  shopt -u nullglob
  kill -INT "$pid" 2>/dev/null || true
  status=0
  wait "$pid" || status=$?
}

for type in $(stand_types FAT32); do
  mount_new_image "$work/$type.img" 64 "$type"
  for i in $(seq 1 "$songs"); do printf 'song%03d\n' "$i" >"$dir/$(printf 'Song number %03d.mp3' $(((i * 37) % songs + 1)))"; done
  printf 'cover\n' >"$dir/cover.jpg"
  expected=$(contents)
  times=$(times)
  old=$(music_order)

  interrupt reorder -q -m dates --reorder
  [ "$status" -eq 130 ] || fail "$type: the stopped reorder exited $status, not 130: $(cat "$work/reorder.err")"
  grep -q 'interrupted' "$work/reorder.err" || fail "$type: no word of the stop: $(cat "$work/reorder.err")"
  expect_equal "$type: every song there once with its content after the stopped reorder" "$expected" "$(contents)"
  [ -z "$(own_left)" ] || fail "$type: the stopped reorder left: $(own_left | tr '\n' ' ')"
  now=$(music_order)
  new=$(cd "$dir" && ls -tr -- *.mp3)
  [ "$now" = "$new" ] || [ "$now" = "$old" ] ||
    fail "$type: after the stopped reorder the songs stand in neither order: $(head -n 4 <<<"$now" | tr '\n' '|')"

  # A reorder that is done, then its undo stopped while it puts the order back.
  "$korvane" -q --undo "$dir" >/dev/null 2>&1 || fail "$type: the undo of the stopped run failed"
  [ "$(music_order)" = "$old" ] || fail "$type: the undo of the stopped run did not keep the old order"
  "$korvane" -q -m dates --reorder "$dir" >/dev/null 2>"$work/err" || fail "$type: the reorder failed: $(cat "$work/err")"
  new=$(music_order)
  interrupt undo -q --undo
  [ "$status" -eq 130 ] || fail "$type: the stopped undo exited $status, not 130: $(cat "$work/undo.err")"
  grep -q 'interrupted' "$work/undo.err" || fail "$type: no word of the undo's stop: $(cat "$work/undo.err")"
  expect_equal "$type: every song there once with its content after the stopped undo" "$expected" "$(contents)"
  expect_equal "$type: the stopped undo put back every time" "$times" "$(times)"
  [ -z "$(own_left)" ] || fail "$type: the stopped undo left: $(own_left | tr '\n' ' ')"
  now=$(music_order)
  [ "$now" = "$old" ] || [ "$now" = "$new" ] ||
    fail "$type: after the stopped undo the songs stand in neither order: $(head -n 4 <<<"$now" | tr '\n' '|')"
  if [ "$now" != "$old" ]; then
    "$korvane" -q --undo "$dir" >"$work/out" 2>"$work/err" || fail "$type: the undo after the stop failed: $(cat "$work/err")"
    expect_equal "$type: the next undo writes the old order" "$old" "$(music_order)"
  fi
  [ ! -e "$dir/.korvane-journal" ] || fail "$type: the journal stayed after the last undo"
  "$volume" unmount "$dir"
  "$volume" check "$work/$type.img" || fail "$type: fsck found the volume damaged"
done

finish "Ctrl-C stops a reorder and its undo in one of the two orders, exit 130"
