#!/usr/bin/env bash
# A folder of songs for the kernel stand's guest, and what it holds, for tests and benchmarks
# that need more files than a test writes one by one.
#
#   songs.sh fill DIR COUNT    COUNT songs in DIR (made), written in a shuffled order: names
#                              that begin with a word (a quarter of them Cyrillic), each one
#                              unique; each song holds its own name and 2 to 34 KB after it;
#                              times in eight groups, whole even seconds (as FAT keeps them)
#   songs.sh list DIR OUT      OUT.files: "path<TAB>size<TAB>md5<TAB>mtime<TAB>atime" of every
#                              file under DIR, sorted (md5 "unreadable" where reading fails);
#                              OUT.order: DIR's entries in readdir order; OUT.orders: every
#                              folder's entries in readdir order, a block "[PATH]" each ("[]":
#                              DIR itself), folders sorted
#   songs.sh tree DIR ALBUMS SONGS
#                              ALBUMS album folders under two artist folders in DIR, made in a
#                              shuffled order: SONGS songs each (as fill names and fills them),
#                              a cover (cover.jpg, no music) and a subfolder Bonus/ of three
#                              songs made among them; every song's content is its own
#
# The names hold no tab, newline or backslash. bash's own printf writes every file, so a fill
# costs no process per song.
set -euo pipefail

die() { echo "songs: $*" >&2; exit 1; }

song_name() {  # song_name N: the name of song N in $REPLY (no digit first: no prefix to strip)
  local n=$1
  case $((n % 4)) in
    0) printf -v REPLY 'Track %04d - The Artist.mp3' "$n" ;;
    1) printf -v REPLY 'Песня %04d.mp3' "$n" ;;
    2) printf -v REPLY 'Song %04d.flac' "$n" ;;
    3) printf -v REPLY 'Tune %04d, live.ogg' "$n" ;;
  esac
}

# write_song DIR N: song N in DIR, its name and 2 to 34 KB of content that no other song has.
write_song() {
  local pad
  song_name "$2"
  printf -v pad '%*s' $((2048 + ($2 * 7919) % 32768)) ''
  printf '%s\n%s' "$REPLY" "$pad" >"$1/$REPLY"
}

cmd_fill() {
  local dir=$1 count=$2 order=() i j t name group times
  [[ $count =~ ^[0-9]+$ ]] && [ "$count" -gt 0 ] || die "COUNT must be a number: $count"
  mkdir -p "$dir"
  for ((i = 1; i <= count; i++)); do order+=("$i"); done
  RANDOM=1500
  for ((i = count - 1; i > 0; i--)); do
    j=$(((RANDOM * 32768 + RANDOM) % (i + 1)))
    t=${order[i]}; order[i]=${order[j]}; order[j]=$t
  done
  declare -a group_files=()
  for i in "${order[@]}"; do
    write_song "$dir" "$i"
    name=$REPLY
    group=$((i % 8))
    group_files[group]+="$name"$'\n'
  done
  # One touch a group; the times lie in 2019 and 2020, every one an even second.
  for group in 0 1 2 3 4 5 6 7; do
    [ -n "${group_files[group]:-}" ] || continue
    times=$((1550000000 + group * 86400 * 37 + group * 3602))
    mapfile -t names <<<"${group_files[group]%$'\n'}"
    (cd "$dir" && touch -d "@$times" -- "${names[@]}")
  done
}

cmd_tree() {
  local dir=$1 albums=$2 songs=$3 order=() i j t album path n first half
  [[ $albums =~ ^[0-9]+$ ]] && [[ $songs =~ ^[0-9]+$ ]] && [ "$albums" -gt 0 ] && [ "$songs" -gt 1 ] ||
    die "ALBUMS and SONGS must be numbers: $albums $songs"
  mkdir -p "$dir"
  for ((i = 1; i <= albums; i++)); do order+=("$i"); done
  RANDOM=1212
  for ((i = albums - 1; i > 0; i--)); do
    j=$((RANDOM % (i + 1)))
    t=${order[i]}; order[i]=${order[j]}; order[j]=$t
  done
  for album in "${order[@]}"; do
    path=$(printf '%s/Artist %s/Album %02d' "$dir" $((album % 2 == 0 ? 2 : 1)) "$album")
    mkdir -p "$path"
    # The songs are numbered across the tree, so that no two share a name or a content.
    first=$(((album - 1) * (songs + 3) + 1))
    half=$((songs / 2))
    for ((n = first; n < first + half; n++)); do write_song "$path" "$n"; done
    mkdir "$path/Bonus"
    for ((n = first + songs; n < first + songs + 3; n++)); do write_song "$path/Bonus" "$n"; done
    printf 'cover of album %d\n' "$album" >"$path/cover.jpg"
    for ((n = first + half; n < first + songs; n++)); do write_song "$path" "$n"; done
    touch -d "@$((1550000000 + album * 86400))" "$path"/* "$path"/Bonus/*
  done
}

cmd_list() {
  local dir=$1 out=$2
  (cd "$dir" && find . -type f -printf '%P\t%s\t%T@\t%A@\n' | LC_ALL=C sort) >"$out.stat"
  # A file that cannot be read (a driver's error on a damaged volume) is listed as unreadable.
  (cd "$dir" && find . -type f -print0 | { xargs -0 -r md5sum || true; } | sed 's#^\([0-9a-f]*\)  \./#\1\t#' |
    LC_ALL=C sort -t $'\t' -k2) >"$out.md5"
  # path size md5 mtime atime
  LC_ALL=C join -t $'\t' -1 1 -2 2 -a 1 -e unreadable -o 1.1,1.2,2.1,1.3,1.4 "$out.stat" "$out.md5" >"$out.files"
  rm -f "$out.stat" "$out.md5"
  ls -U -A "$dir" >"$out.order"
  (cd "$dir" && find . -type d -printf '%P\n' | LC_ALL=C sort | while IFS= read -r folder; do
    echo "[$folder]"
    ls -U -A "./$folder"
  done) >"$out.orders"
}

[ $# -ge 1 ] || die "usage: fill DIR COUNT | tree DIR ALBUMS SONGS | list DIR OUT"
command=$1
shift
case $command in
  fill) [ $# -eq 2 ] || die "usage: fill DIR COUNT"; cmd_fill "$@" ;;
  tree) [ $# -eq 3 ] || die "usage: tree DIR ALBUMS SONGS"; cmd_tree "$@" ;;
  list) [ $# -eq 2 ] || die "usage: list DIR OUT"; cmd_list "$@" ;;
  *) die "unknown command: $command" ;;
esac
