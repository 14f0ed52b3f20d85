#!/usr/bin/env bash
# Makes a benchmark folder.
#   make-folder.sh names COUNT DIR          COUNT empty files with music names: every one of the
#                                           21 extensions in turn, a third of them with a prefix
#                                           of an earlier run, a third with a track number
#   make-folder.sh copies COUNT DIR SOURCE  COUNT copies, under distinct names, of the music files
#                                           found under SOURCE, taken in turn
set -euo pipefail
kind=${1:?usage: make-folder.sh names|copies COUNT DIR [SOURCE]}
count=${2:?COUNT missing}
dir=${3:?DIR missing}
extensions=(mp3 ogg ape flac aac m4a wav wma ac3 opus wv aiff mpc dsf tta m4r alac mqa mlp m4b m4p)

rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"

case $kind in
names)
  prefixes=("" "0417 - " "07. ")
  for ((i = 0; i < count; i++)); do
    extension=${extensions[i % 21]}
    ((i % 7 == 3)) && extension=${extension^^}
    printf -v name '%sArtist %02d - Song Title %05d.%s' "${prefixes[i % 3]}" $((i % 50)) "$i" "$extension"
    : >"$name"
  done
  ;;
copies)
  source=$(cd "${4:?SOURCE missing}" && pwd)
  # The files whose extension the program takes, and AIFF, MP4 and Ogg files under a name it
  # takes; fuzzing finds are no real files and stay out.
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
  [ ${#sources[@]} -gt 0 ] || { echo "make-folder: no music files under $source" >&2; exit 1; }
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
