#!/usr/bin/env bash
# A journal of a stranger's whose last run "began a reorder" in the user's hidden folder named
# like the program's own, on a real FAT volume: the recovery of the next run (a plain dates run)
# brings back into the folder only the music files that the reorder recorded taking out, never
# over a name that is taken (on the kernel's drivers, which rename without reservations, the
# user's empty song of that name stays and the music file comes back under a short name of the
# program's choosing; through FUSE, where a move back reserves its name with an empty file
# first, such a twin is taken for the reorder's own), moves no folder and no other file it did
# not record, and the runs after it go on. A reorder of an older journal, which recorded
# nothing, brings back the hidden folder's music files alone.
# Usage: reorder_records_test.sh KORVANE. Exit 77: FUSE is not usable here.
# The journal's promise (src/journal/journal.h) it checks: 6 (trusted for nothing: a recovery
# brings back only what the reorder recorded taking out, and only music).
set -euo pipefail

korvane=$1
source "$(dirname "$0")/test_lib.sh"

header="# Korvane's journal: what its runs changed in this folder, so that \"korvane --undo\" can put it back."
# The hidden folder's files with their contents, and whether the folder holds a name, by path.
hidden_state() { (cd "$dir/.korvane-3F9A" && find . -type f -printf '%P\t' -exec cat {} \; -printf '\n' | LC_ALL=C sort); }

for format in moves older; do
  mount_new_image "$work/$format.img" 64 "$(stand_type FAT32)"
  mkdir -p "$dir/.korvane-3F9A/Sub"
  printf 'recorded' >"$dir/.korvane-3F9A/recorded.mp3"
  printf 'taken' >"$dir/.korvane-3F9A/taken.mp3"
  printf 'unrecorded' >"$dir/.korvane-3F9A/unrecorded.mp3"
  printf 'the user'"'"'s notes' >"$dir/.korvane-3F9A/notes.txt"
  printf 'inner' >"$dir/.korvane-3F9A/Sub/inner.mp3"
  : >"$dir/taken.mp3"  # the user's empty song, under a name the journal says went out
  touch -d 2010-05-01 "$dir/taken.mp3"
  printf 'song' >"$dir/song.mp3"
  reorder="reorder	.korvane-3F9A	names	0123456789ABCDEF	folders"
  [ "$format" = older ] || reorder+="	moves"
  {
    echo "$header"
    printf 'run\t2026-01-01T00:00:00.000000000Z\trename\nbatch\t0123456789ABCDEF\nrename\tfirst.mp3\tsong.mp3\t4\nsynced\n'
    echo "$reorder"
    if [ "$format" = moves ]; then
      printf 'out\trecorded.mp3\nout\ttaken.mp3\nout\tnotes.txt\naside\tAlbum\t.korvane-77AA\n'
    fi
  } >"$dir/.korvane-journal"

  "$korvane" -q -m dates "$dir" >"$work/out" 2>"$work/err" || fail "$format: the run failed: $(cat "$work/out" "$work/err")"
  ! grep -q 'could not come back' "$work/err" || fail "$format: the run was stopped: $(cat "$work/err")"
  [ "$(cat "$dir/recorded.mp3" 2>/dev/null)" = recorded ] || fail "$format: the recorded song did not come back"
  if [ "${FAT_DRIVER:-fusefat}" = kernel ]; then
    [ -f "$dir/taken.mp3" ] && [ ! -s "$dir/taken.mp3" ] || fail "$format: the user's empty song was replaced or removed"
    back=$(cd "$dir" && grep -l -x taken korv*.mp3 2>/dev/null || true)
    [ -n "$back" ] || fail "$format: the song whose name is taken did not come back under a name of its own: $(ls -A "$dir" | tr '\n' ' ')"
    grep -q 'it came back as korv' "$work/out" || fail "$format: the report does not say under which name it came back: $(cat "$work/out")"
  else
    [ "$(cat "$dir/taken.mp3")" = taken ] || fail "$format: the song of the empty twin did not come back"
  fi
  [ ! -e "$dir/notes.txt" ] && [ ! -e "$dir/Sub" ] && [ ! -e "$dir/Album" ] ||
    fail "$format: something that is no music, or a folder, came out of the hidden folder: $(ls -A "$dir" | tr '\n' ' ')"
  expected_hidden=$(printf 'Sub/inner.mp3\tinner\nnotes.txt\tthe user'"'"'s notes\n')
  if [ "$format" = moves ]; then
    # The unrecorded song stays with the rest.
    expected_hidden=$(printf '%s\nunrecorded.mp3\tunrecorded' "$expected_hidden" | LC_ALL=C sort)
  else
    [ "$(cat "$dir/unrecorded.mp3" 2>/dev/null)" = unrecorded ] || fail "older: a music file of the hidden folder did not come back"
  fi
  expect_equal "$format: the hidden folder keeps the rest" "$expected_hidden" "$(hidden_state)"

  # The runs after it go on, and find nothing of the reorder to do.
  "$korvane" -q "$dir" >"$work/out" 2>"$work/err" || fail "$format: the next run failed: $(cat "$work/out" "$work/err")"
  ! grep -q 'Brought back' "$work/out" || fail "$format: the next run brought something back again: $(cat "$work/out")"
  expect_equal "$format: the hidden folder is left alone by the next run too" "$expected_hidden" "$(hidden_state)"
  "$volume" unmount "$dir"
  "$volume" check "$work/$format.img" || fail "$format: fsck found the volume damaged"
done

finish "a crafted reorder: only recorded music comes back, never over a name, and the runs go on"
