#!/usr/bin/env bash
# Makes a benchmark folder, or counts what it would copy.
#   make-folder.sh names COUNT DIR          COUNT empty files with music names: every one of the
#                                           21 extensions in turn, a third of them with a prefix
#                                           of an earlier run, a third with a track number
#   make-folder.sh copies COUNT DIR SOURCE  COUNT copies, under distinct names, of the music files
#                                           found under SOURCE, taken in turn
#   make-folder.sh tree FOLDERS FILES DIR [BIG]
#                                           a tree: FOLDERS album folders of FILES files each (as
#                                           names makes them), twenty to an artist folder that
#                                           holds none; with BIG, one more album of BIG files
#   make-folder.sh count SOURCE             prints how many music files copies would take from SOURCE
set -euo pipefail
kind=${1:?usage: make-folder.sh names|copies COUNT DIR [SOURCE] | tree FOLDERS FILES DIR [BIG] | count SOURCE}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The program's own extensions (without the dot), read from its table; all of them or none.
table=$here/src/engine/music_extensions.h
mapfile -t extensions < <(grep -o 'u"\.[a-z0-9]*"' "$table" | sed 's/^u"\.//; s/"$//')
declared=$(grep -o 'kMusicExtensions\[[0-9]*\]' "$table" | tr -dc 0-9)
[ "${#extensions[@]}" -eq "$declared" ] ||
  { echo "make-folder: read ${#extensions[@]} of the $declared extensions in $table" >&2; exit 1; }

# music_files SOURCE: the files whose extension the program takes into sources, and their
# names for the copies into targets; AIFF, MP4 and Ogg files go under a name it takes.
# Fuzzing finds are no real files and stay out.
music_files() {
  local source file base extension known
  source=$(cd "$1" && pwd)
  sources=()
  targets=()
  while IFS= read -r -d '' file; do
    base=${file##*/}
    extension=${base##*.}
    extension=${extension,,}
    case $extension in aif | aifc) extension=aiff ;; mp4) extension=m4a ;; oga) extension=ogg ;; esac
    for known in "${extensions[@]}"; do
      if [ "$known" = "$extension" ]; then
        sources+=("$file")
        targets+=("${base%.*}.$extension")
        break
      fi
    done
  done < <(find "$source" -type d -name 'fuzz*' -prune -o -type f -print0 | sort -z)
}

if [ "$kind" = count ]; then
  music_files "${2:?SOURCE missing}"
  echo "${#sources[@]}"
  exit 0
fi
if [ "$kind" = tree ]; then
  folders=${2:?FOLDERS missing}
  files=${3:?FILES missing}
  dir=${4:?DIR missing}
  rm -rf "$dir"
  mkdir -p "$dir"
  "$0" names "$files" "$dir/.album"
  for ((f = 0; f < folders; f++)); do
    printf -v album '%s/Artist %03d/Album %04d' "$dir" $((f / 20)) "$f"
    mkdir -p "${album%/*}"
    cp -r "$dir/.album" "$album"
  done
  rm -rf "$dir/.album"
  [ -z "${5:-}" ] || "$0" names "$5" "$dir/Artist 000/Album with $5 songs"
  exit 0
fi
count=${2:?COUNT missing}
dir=${3:?DIR missing}

rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"

case $kind in
names)
  prefixes=("" "0417 - " "07. ")
  for ((i = 0; i < count; i++)); do
    extension=${extensions[i % ${#extensions[@]}]}
    ((i % 7 == 3)) && extension=${extension^^}
    printf -v name '%sArtist %02d - Song Title %05d.%s' "${prefixes[i % 3]}" $((i % 50)) "$i" "$extension"
    : >"$name"
  done
  ;;
copies)
  music_files "${4:?SOURCE missing}"
  [ ${#sources[@]} -gt 0 ] || { echo "make-folder: no music files under $4" >&2; exit 1; }
  # One tee per source file writes all of its copies.
  for ((s = 0; s < ${#sources[@]}; s++)); do
    names=()
    for ((i = s; i < count; i += ${#sources[@]})); do
      printf -v name '%05d %s' "$i" "${targets[s]}"
      names+=("$name")
    done
    [ ${#names[@]} -gt 0 ] || continue
    xargs -0 -a <(printf '%s\0' "${names[@]}") tee -- <"${sources[s]}" >/dev/null
  done
  ;;
*)
  echo "make-folder: unknown kind $kind" >&2
  exit 2
  ;;
esac
