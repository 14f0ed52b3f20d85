#!/usr/bin/env bash
# Album shuffles of a tree (korvane -r --albums, and -m clean) killed with SIGKILL at many
# moments, then their undos killed the same way: after every kill each song is there exactly
# once under its own name with its content unchanged, in its own folder, whose name and the
# names of the folders above it are each the old name, that name without its prefix, or a new
# prefix before it; then --undo -r, given until nothing is left to undo, restores every folder's
# and song's name and time, and leaves no journal.
# Usage: albums_kill_test.sh KORVANE [ARTISTS] [KILLS] [LATEST_MS]
set -euo pipefail
korvane=$1
artists=${2:-12}
kills=${3:-24}
latest_ms=${4:-700}
source "$(dirname "$0")/kill_lib.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-albums-kill.XXXXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
tree=$work/tree
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Artists with albums, some of them with discs, some named as a prefix alone ("1999") or with an
# old prefix ("03 - Live"); each song holds its own path.
for a in $(seq 1 "$artists"); do
  for b in 1 2 3 4 5; do
    case $((b % 3)) in
      0) album="0$b - Live $a" ;;
      1) album="$((1990 + b))" ;;
      2) album="Album $b" ;;
    esac
    folders=("Artist $a/$album")
    [ $((b % 2)) -eq 0 ] && folders=("Artist $a/$album/CD1" "Artist $a/$album/CD2")
    for folder in "${folders[@]}"; do
      mkdir -p "$tree/$folder"
      for s in 1 2 3; do printf '%s' "$folder/0$s Song.mp3" >"$tree/$folder/0$s Song.mp3"; done
    done
  done
done
find "$tree" -type f -exec touch -d '2020-02-02 02:02:02.123456789' {} +

# Every path (folders too) without the program's own; every song with its write time.
names() { (cd "$tree" && find . -mindepth 1 ! -name '.korvane-*' -printf '%P\n' | LC_ALL=C sort); }
songs() { (cd "$tree" && find . -type f ! -name '.korvane-*' -printf '%P\t%T@\n' | LC_ALL=C sort); }
original_names=$(names)
original_songs=$(songs)
where() { (cd "$tree" && find . -type f ! -name '.korvane-*' -printf '%i\t%s\t%P\n' | LC_ALL=C sort); }
original_where=$(where)

check_every_song_once() {
  local now bad
  now=$(where)
  [ "$(cut -f1,2 <<<"$now")" = "$(cut -f1,2 <<<"$original_where")" ] ||
    { fail "after kill $1: songs lost, doubled or changed in size"; return; }
  # Path by path, part by part: the same song name, each folder under a name of the album rule.
  bad=$(join -t $'\t' <(cut -f1,3 <<<"$original_where") <(cut -f1,3 <<<"$now") |
        awk -F'\t' '{ n = split($2, old, "/"); m = split($3, now, "/")
                      if (n != m || old[n] != now[n]) { print $3; next }
                      for (k = 1; k < n; k++) {
                        base = old[k]; stripped = base; sub(/^[0-9]*[ ._-]*/, "", stripped)
                        if (stripped == "") stripped = base
                        if (now[k] == base || now[k] == stripped) continue
                        if (match(now[k], /^[0-9][0-9][0-9][0-9] - /) && substr(now[k], RLENGTH + 1) == stripped) continue
                        print $3; next
                      } }')
  [ -z "$bad" ] || fail "after kill $1: songs out of place or misnamed: $(head -n 3 <<<"$bad" | tr '\n' '|')"
}

modes=("" "" "--mode clean")
for k in $(seq 1 "$kills"); do
  mode=${modes[$((k % ${#modes[@]}))]}
  # shellcheck disable=SC2086
  kill_at_random -q -r --albums $mode "$tree"
  check_every_song_once "$k ($mode)"
done
for k in $(seq 1 $((kills / 3))); do
  kill_at_random -q --undo -r "$tree"
  check_every_song_once "undo kill $k"
done

undo_to_the_end $((kills * 2 + 2))
# Folders' times change with their entries; their names and the songs' names and times are
# what an undo restores.
if [ "$(names)" != "$original_names" ] || [ "$(songs)" != "$original_songs" ]; then
  fail "the undos did not restore every name and every song's time"
  diff <(echo "$original_names") <(names) | head -n 10 >&2
fi
wrong=$(cd "$tree" && find . -type f ! -name '.korvane-*' -printf '%P\n' | while IFS= read -r f; do [ "$(cat "$f")" = "$f" ] || echo "$f"; done)
[ -z "$wrong" ] || fail "songs whose content or place changed: $(head -n 3 <<<"$wrong" | tr '\n' '|')"
[ "$failures" -eq 0 ] || exit 1
echo "$kills kills of album shuffles and $((kills / 3)) of their undos over $artists artists: every song kept once in its album; $undos undos restored every name"
