#!/usr/bin/env bash
# Runs killed with SIGKILL at many moments, over thousands of files, then undos killed the same
# way: after every kill each file is there exactly once, under its old name or a new one, with
# its content unchanged; then --undo, given until nothing is left to undo, restores every
# original name and time exactly.
# Usage: kill_test.sh KORVANE [FILES] [KILLS] [NAMES] [LATEST_MS]
#   NAMES: mixed (default; a quarter of them Cyrillic) or ascii, for a file system that takes
#   ASCII names only; LATEST_MS: the latest moment of a kill after the start (default 100 ms;
#   each kill comes 10 ms or more after it), for a slower file system or machine.
# KILL_TEST_VOLUME=DIR: the music folder is made in DIR (a mounted volume) instead of the
# work folder, which keeps the test's own files.
# The journal's promises (src/journal/journal.h) it checks: 1 (recorded first: every change a
# kill leaves is one the undo finds), 2 (settled in batches: an unsynced batch's records are
# judged by the folder alone), 5 (what a stop leaves: the next run puts it right, an undo killed
# midway is continued by the next).
set -euo pipefail
source "$(dirname "$0")/kill_lib.sh"

korvane=$1
files=${2:-3000}
kills=${3:-24}
names=${4:-mixed}
latest_ms=${5:-100}
case $names in mixed | ascii) ;; *) echo "NAMES must be mixed or ascii: $names" >&2; exit 2 ;; esac
[ "$latest_ms" -gt 10 ] || { echo "LATEST_MS must be above 10: $latest_ms" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-kill.XXXXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
if [ -n "${KILL_TEST_VOLUME:-}" ] && [[ "$(stat -f -c %T "$dir")" == fuse* ]]; then
  dir=$(mktemp -d "$KILL_TEST_VOLUME/music.XXXXXXXX")
  trap '[ -n "${KEEP:-}" ] || rm -rf "$work" "$dir"' EXIT
else
  dir=$work/music
  mkdir "$dir"
fi
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Each file holds its own original name, so that where it went can always be told.
for i in $(seq 1 "$files"); do
  case $((i % 4)) in
    0) name=$(printf '%02d - Track %d.mp3' $((i % 100)) "$i") ;;
    1) name="Song $i.flac" ;;
    2) name="$i Numbers first.ogg" ;;
    3) if [ "$names" = mixed ]; then name="Песня $i.mp3"; else name="Pesnya $i.mp3"; fi ;;
  esac
  printf '%s' "$name" >"$dir/$name"
done
touch -d '2020-02-02 02:02:02.123456789' "$dir"/*
snapshot() { (cd "$dir" && find . -maxdepth 1 -type f -size +0 ! -name '.korvane-*' -printf '%f\t%A@\t%T@\n' | LC_ALL=C sort); }
original=$(snapshot)
# Each file by its inode, which a rename keeps: its size and its name. Nothing here reads a
# file, so that no access time changes but the program's own. FAT through FUSE numbers its
# inodes anew when the kernel looks a name up again (and keeps no access time): there each file
# is known by its content, its original name. Every file holds
# something: an empty one is the program's own reservation of a new name (where the file
# system has no rename that refuses to replace), left by a kill: the next run removes it, or,
# cut in the moment before it carries the run's mark, it stays; a file whose content was lost
# is missing from the list.
if [ -n "${KILL_TEST_VOLUME:-}" ] && [[ "$(stat -f -c %T "$dir")" == fuse* ]]; then
  inodes() { (cd "$dir" && for f in *; do [ ! -s "$f" ] || printf '%s\t%s\t%s\n' "$(cat "$f")" "$(stat -c %s "$f")" "$f"; done | LC_ALL=C sort); }
else
  inodes() { (cd "$dir" && find . -maxdepth 1 -type f -size +0 ! -name '.korvane-*' -printf '%i\t%s\t%f\n' | LC_ALL=C sort); }
fi
original_inodes=$(inodes)

check_every_file_once() {
  local now bad
  now=$(inodes)
  [ "$(cut -f1,2 <<<"$now")" = "$(cut -f1,2 <<<"$original_inodes")" ] ||
    { fail "after kill $1: files lost, doubled or changed in size"; return; }
  # Every name is its file's original name, that name without its prefix, or a new prefix and
  # separator before it.
  bad=$(join -t $'\t' <(cut -f1,3 <<<"$original_inodes") <(cut -f1,3 <<<"$now") |
        awk -F'\t' '{ old = $2; name = $3; base = old; sub(/^[0-9]*[ ._-]*/, "", base)
                      if (name == old || name == base) next
                      if (match(name, /^[0-9][0-9][0-9][0-9]( - |\. | )/) && substr(name, RLENGTH + 1) == base) next
                      print name }')
  [ -z "$bad" ] || fail "after kill $1: names that are neither old nor new: $(head -n 3 <<<"$bad" | tr '\n' '|')"
}

modes=("" "--mode dates" "" "--mode clean" "-s dot" "--mode dates")
RANDOM=42
for k in $(seq 1 "$kills"); do
  mode=${modes[$((k % ${#modes[@]}))]}
  # shellcheck disable=SC2086
  kill_at_random -q $mode "$dir"
  check_every_file_once "$k ($mode)"
done

# Undos killed at many moments too: each one that a kill cuts short is taken up by the next.
for k in $(seq 1 $((kills / 2))); do
  kill_at_random -q --undo "$dir"
  check_every_file_once "undo kill $k"
done

undos=0
while "$korvane" -q --undo "$dir" >"$work/undo.out" 2>"$work/undo.err"; do
  undos=$((undos + 1))
  [ "$undos" -le $((kills + 1)) ] || { fail "undo does not come to an end"; break; }
done
grep -q 'nothing to undo' "$work/undo.err" || fail "the last undo failed: $(cat "$work/undo.err") $(tail -n 5 "$work/undo.out")"
# A run killed between making the journal and writing its first line leaves it empty: a true
# journal of no run, which no undo removes (it cannot tell it for its own).
[ ! -s "$dir/.korvane-journal" ] || fail "the journal is left after everything was undone"
restored=$(snapshot)
if [ "$restored" != "$original" ]; then
  fail "the undo did not restore every original name and time"
  diff <(echo "$original") <(echo "$restored") | head -n 10 >&2
fi
# Last, the contents themselves: each file still holds its own original name.
wrong=$(cd "$dir" && for f in *; do [ ! -s "$f" ] || [ "$(cat "$f")" = "$f" ] || echo "$f"; done)
[ -z "$wrong" ] || fail "files whose content changed: $(head -n 3 <<<"$wrong" | tr '\n' '|')"
[ "$failures" -eq 0 ] || exit 1
echo "$kills kills of runs and $((kills / 2)) of undos over $files files: every file kept once; $undos undos restored every name and time"
