#!/usr/bin/env bash
# Two builds of the release files from one source give the same bytes: scripts/release-files.sh
# runs on two copies of the tree in folders of different depth, seconds apart, under another
# umask, time zone and locale, and the zip and the .deb of both must match. Every member of
# both carries SOURCE_DATE_EPOCH; the zip holds the Windows guide and the licence with CR LF.
# Usage: reproducible_release_test.sh SOURCE_DIR
set -u
source=$(realpath "$1")
for tool in i686-w64-mingw32-g++-posix zip unzip zipinfo dpkg-deb cpack ninja; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
epoch=1766397308  # 2025-12-22 09:55:08 UTC, an even second: a zip keeps times to two seconds

# release SOURCE_COPY OUT UMASK TZ LANG: the release files of a fresh copy of the tree.
release() {
  mkdir -p "$1"
  tar -C "$source" --exclude=./build --exclude=./dist --exclude=./.git -c . | tar -x -C "$1"
  (umask "$3" && TZ=$4 LANG=$5 SOURCE_DATE_EPOCH=$epoch RELEASE_JOBS=4 bash "$1/scripts/release-files.sh" "$1" "$2") \
    >"$work/log" 2>&1 || { cat "$work/log"; echo "FAIL: release-files.sh in $1"; exit 1; }
}
release "$work/a" "$work/out-a" 022 UTC C
release "$work/second/copy" "$work/out-b" 077 Asia/Tokyo C.UTF-8

# What differs between two packages: their members, and in the data the files that differ.
explain_deb() {
  local side
  for side in a b; do
    mkdir -p "$work/x$side/data" "$work/x$side/control"
    (cd "$work/x$side" && ar x "$1" && tar -xf data.tar.* -C data && tar -xf control.tar.* -C control)
    shift
  done
  (cd "$work/xa" && for member in *; do cmp -s "$member" "../xb/$member" || echo "  member $member differs"; done)
  diff -r "$work/xa/control" "$work/xb/control" | sed 's/^/  /'
  diff -rq "$work/xa/data" "$work/xb/data" | sed 's/^/  /'
  diff <(cd "$work/xa" && tar -tvf data.tar.*) <(cd "$work/xb" && tar -tvf data.tar.*) | sed 's/^/  /'
}

files=$(cd "$work/out-a" && ls)
[ "$(wc -l <<<"$files")" -eq 2 ] || fail "the release files are: $files"
[ "$files" = "$(cd "$work/out-b" && ls)" ] || fail "the two builds made different files: $(ls "$work/out-b")"
for file in $files; do
  cmp -s "$work/out-a/$file" "$work/out-b/$file" ||
    { fail "$file differs between the builds"; [[ $file != *.deb ]] || explain_deb "$work/out-a/$file" "$work/out-b/$file"; }
done

zip=$(ls "$work"/out-a/*.zip)
deb=$(ls "$work"/out-a/*.deb)
stamp=$(TZ=UTC date -d "@$epoch" +%Y%m%d.%H%M%S)
members=$(TZ=UTC zipinfo -T "$zip" | awk '$1 ~ /^-/ { print $1, $7, $8 }')
want=$(printf -- '-rwxr-xr-x %s %s\n' "$stamp" korvane.exe "$stamp" korvane-cli.exe
       printf -- '-rw-r--r-- %s %s\n' "$stamp" README.txt "$stamp" LICENSE.txt)
[ "$members" = "$want" ] || fail "the zip holds:"$'\n'"$members"$'\n'"instead of:"$'\n'"$want"
readme=$(unzip -p "$zip" README.txt)
[ "$(head -n1 <<<"$readme")" = $'Korvane for Windows\r' ] || fail "README.txt is not the Windows guide: $(head -n1 <<<"$readme")"
grep -q 'korvane-cli --undo E:' <<<"$readme" || fail "README.txt has no Windows example of the undo"
[ "$(grep -c $'\r$' <<<"$readme")" -eq "$(wc -l <<<"$readme")" ] || fail "README.txt has lines without CR LF"
unzip -p "$zip" LICENSE.txt | grep -q $'^Copyright (c) [0-9]* the Korvane authors\r$' || fail "LICENSE.txt is not the licence"
times=$(export TZ=UTC; dpkg-deb --ctrl-tarfile "$deb" | tar -tv --full-time; dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time)
other=$(awk -v t="$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')" '$4 " " $5 != t' <<<"$times")
[ -z "$other" ] || fail "members of the package without the time of SOURCE_DATE_EPOCH: $other"

[ "$failures" -eq 0 ] || exit 1
echo "two builds gave the same bytes:"
(cd "$work/out-a" && sha256sum $files)
