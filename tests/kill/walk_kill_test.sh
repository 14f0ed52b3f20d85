#!/usr/bin/env bash
# Walks over a tree (korvane -r) killed with SIGKILL at many moments, then their undos killed
# the same way: after every kill each file is there exactly once, in its own folder (or, during
# a reorder, in that folder's reorder subfolder .korvane-XXXX, with its folder inside the
# reorder subfolder of the folder above), under its old name or a new one, with its content
# unchanged; then --undo -r, given until nothing is left to undo, restores every original name
# and time in every folder, and leaves no journal.
# Usage: walk_kill_test.sh KORVANE [FOLDERS] [FILES] [KILLS] [NAMES] [LATEST_MS] [OPTIONS]
#   FOLDERS folders of FILES files each (default 24 and 50), in a tree two levels deep; NAMES:
#   mixed (default; a quarter Cyrillic) or ascii; LATEST_MS: the latest moment of a kill after
#   the start (default 150 ms); OPTIONS: more options of every run (--reorder on FAT).
# KILL_TEST_VOLUME=DIR: the tree is made in DIR (a mounted volume) instead of the work folder.
# The journal's promises (src/journal/journal.h) it checks: 1, 2 and 5 in every folder of the
# walk (with --reorder: a reorder a kill cut short is finished by the next run), and the walk's
# mark in each folder's last run, by which --undo -r takes back that walk alone.
set -euo pipefail
source "$(dirname "$0")/kill_lib.sh"

korvane=$1
folders=${2:-24}
files=${3:-50}
kills=${4:-24}
names=${5:-mixed}
latest_ms=${6:-150}
options=${7:-}
case $names in mixed | ascii) ;; *) echo "NAMES must be mixed or ascii: $names" >&2; exit 2 ;; esac
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-walk-kill.XXXXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
if [ -n "${KILL_TEST_VOLUME:-}" ]; then
  tree=$(mktemp -d "$KILL_TEST_VOLUME/tree.XXXXXXXX")
  trap '[ -n "${KEEP:-}" ] || rm -rf "$work" "$tree"' EXIT
else
  tree=$work/tree
  mkdir "$tree"
fi
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Folders of two levels, made in a shuffled order; each file holds its own path in the tree.
RANDOM=11
for f in $(seq 1 "$folders" | shuf --random-source=<(yes)); do
  if [ $((f % 3)) -eq 0 ]; then folder=$(printf 'Artist %02d/Album %02d' $((f % 5)) "$f"); else folder=$(printf 'Album %02d' "$f"); fi
  mkdir -p "$tree/$folder"
  for i in $(seq 1 "$files"); do
    case $((i % 4)) in
      0) name=$(printf '%02d - Track %d.mp3' $((i % 100)) "$i") ;;
      1) name="Song $i.flac" ;;
      2) name="$i Numbers first.ogg" ;;
      3) if [ "$names" = mixed ]; then name="Песня $i.mp3"; else name="Pesnya $i.mp3"; fi ;;
    esac
    printf '%s' "$folder/$name" >"$tree/$folder/$name"
  done
done
for i in 1 2 3; do printf '%s' "0$i Root song.mp3" >"$tree/0$i Root song.mp3"; done
find "$tree" -type f -exec touch -d '2020-02-02 02:02:02.123456789' {} +

# Every file's path, access and write time, without the program's own.
snapshot() { (cd "$tree" && find . -type f ! -name '.korvane-*' -printf '%P\t%A@\t%T@\n' | LC_ALL=C sort); }
original=$(snapshot)
# Each file by its inode (on a mounted volume by its content, its original path: FUSE numbers
# inodes anew), with its size and where it is now. Nothing here reads a file on the work
# folder, so that no access time changes but the program's own. An empty file is a reservation
# of a new name that a kill left (file systems without a no-replace rename).
if [ -n "${KILL_TEST_VOLUME:-}" ]; then
  where() { (cd "$tree" && find . -type f -size +0 ! -name '.korvane-journal*' -printf '%P\n' |
             while IFS= read -r f; do printf '%s\t%s\t%s\n' "$(cat "$f")" "$(stat -c %s "$f")" "$f"; done | LC_ALL=C sort); }
else
  where() { (cd "$tree" && find . -type f -size +0 ! -name '.korvane-*' -printf '%i\t%s\t%P\n' | LC_ALL=C sort); }
fi
original_where=$(where)

check_every_file_once() {
  local now bad
  now=$(where)
  [ "$(cut -f1,2 <<<"$now")" = "$(cut -f1,2 <<<"$original_where")" ] ||
    { fail "after kill $1: files lost, doubled or changed in size"; return; }
  # Each file stays in its folder (a reorder's subfolders taken out of its path), under its
  # original name, that name without its prefix, or a new prefix and separator before it.
  bad=$(join -t $'\t' <(cut -f1,3 <<<"$original_where") <(cut -f1,3 <<<"$now") |
        awk -F'\t' 'function dir(p) { if (p !~ /\//) return ""; sub(/\/[^\/]*$/, "", p); return p }
                    { old = $2; now = $3; gsub(/(^|\/)\.korvane-[0-9A-F][0-9A-F][0-9A-F][0-9A-F]\//, "/", now); sub(/^\//, "", now)
                      if (dir(old) != dir(now)) { print $3; next }
                      base = old; sub(/^.*\//, "", base); name = now; sub(/^.*\//, "", name)
                      stripped = base; sub(/^[0-9]*[ ._-]*/, "", stripped)
                      if (name == base || name == stripped) next
                      if (match(name, /^[0-9][0-9][0-9][0-9]( - |\. | )/) && substr(name, RLENGTH + 1) == stripped) next
                      print $3 }')
  [ -z "$bad" ] || fail "after kill $1: files out of place or misnamed: $(head -n 3 <<<"$bad" | tr '\n' '|')"
}

modes=("" "--mode dates" "" "--mode clean" "-s dot")
for k in $(seq 1 "$kills"); do
  mode=${modes[$((k % ${#modes[@]}))]}
  # shellcheck disable=SC2086
  kill_at_random -q -r $options $mode "$tree"
  check_every_file_once "$k ($mode)"
done
for k in $(seq 1 $((kills / 3))); do
  kill_at_random -q --undo -r "$tree"
  check_every_file_once "undo kill $k"
done

undo_to_the_end $((kills * 2 + 2))
restored=$(snapshot)
if [ "$restored" != "$original" ]; then
  fail "the undos did not restore every original name and time"
  diff <(echo "$original") <(echo "$restored") | head -n 10 >&2
fi
wrong=$(cd "$tree" && find . -type f -size +0 -printf '%P\n' | while IFS= read -r f; do [ "$(cat "$f")" = "$f" ] || echo "$f"; done)
[ -z "$wrong" ] || fail "files whose content changed: $(head -n 3 <<<"$wrong" | tr '\n' '|')"
[ "$failures" -eq 0 ] || exit 1
echo "$kills kills of walks and $((kills / 3)) of their undos over $folders folders of $files files: every file kept once in its folder; $undos undos restored every name and time"
