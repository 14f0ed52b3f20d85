#!/usr/bin/env bash
# Makes the release files in dist/:
#   korvane-VERSION-win32.zip  korvane.exe, korvane-cli.exe, README.txt (for Windows users) and
#                              LICENSE.txt, the texts with CR LF line ends
#   korvane_VERSION_ARCH.deb   the console program's Debian package
#   SHA256SUMS                 the SHA-256 sums of both
# VERSION is the build's own, from project() in CMakeLists.txt. Everything is built afresh from
# an export of the commit HEAD by scripts/release-files.sh, with the commit's time as
# SOURCE_DATE_EPOCH, so that two releases of one commit are the same bytes; the script refuses
# a tree with changes that are not committed: they would not be in the release. Before the zip
# is kept, its korvane.exe is started under Wine on a folder of empty .mp3 files, which it must
# rename with four-digit prefixes, closing by itself; then its korvane-cli.exe must tell the
# build's version and clean the prefixes away again.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
if [ -n "$(git status --porcelain)" ]; then
  echo "release: the tree has changes that are not committed, which a release would not hold:" >&2
  git status --short >&2
  exit 1
fi
bash scripts/install-deps.sh

work=$(mktemp -d)
source=$work/source
display_state=$work/display
cleanup() {
  [ -x "$source/tests/ui/display.sh" ] && "$source/tests/ui/display.sh" stop "$display_state"
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$source"
git archive HEAD | tar -x -C "$source"
commit=$(git rev-parse --short HEAD)

echo "== building $commit from a fresh export"
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct) bash scripts/release-files.sh "$source" "$work/out" >/dev/null
deb=$(ls "$work"/out/korvane_*.deb)
version=$(dpkg-deb -f "$deb" Version)
said=$("$source/build/release/korvane" --version | head -n1)
if [ "$said" != "korvane $version" ]; then
  echo "release: the program says '$said', but the build's version is $version" >&2
  exit 1
fi

zip_name=korvane-$version-win32.zip
echo "== $zip_name"
unzip -l "$work/out/$zip_name"

echo "== korvane.exe from the zip, under Wine"
check=$work/check
music=$check/music
mkdir -p "$music"
unzip -q "$work/out/$zip_name" -d "$check"
names=("Song One.mp3" "02 - Two.mp3" "0417 - Three.mp3")
for name in "${names[@]}"; do : >"$music/$name"; done
"$source/tests/ui/display.sh" start "$display_state" >/dev/null
"$source/tests/ui/display.sh" run "$display_state" 120 "$check/korvane.exe" "Z:${music//\//\\}" ||
  { echo "release: korvane.exe from the zip did not run and close by itself" >&2; exit 1; }
renamed=$(ls "$music")
expected='^[0-9]{4} - (Song One|Two|Three)\.mp3$'
if [ "$(grep -cE "$expected" <<<"$renamed")" -ne ${#names[@]} ]; then
  echo "release: korvane.exe from the zip left the folder as:" >&2
  echo "$renamed" >&2
  exit 1
fi
echo "$renamed" | sed 's/^/  /'

echo "== korvane-cli.exe from the zip, under Wine"
cli() { "$source/tests/ui/display.sh" run "$display_state" 120 "$check/korvane-cli.exe" "$@" </dev/null; }
said=$(cli --version | tr -d '\r' | head -n1)
if [ "$said" != "korvane-cli $version" ]; then
  echo "release: korvane-cli.exe from the zip says '$said', not 'korvane-cli $version'" >&2
  exit 1
fi
cli --quiet --mode clean --no-journal "Z:${music//\//\\}" >/dev/null ||
  { echo "release: korvane-cli.exe from the zip failed to clean the folder" >&2; exit 1; }
cleaned=$(ls "$music")
if [ "$cleaned" != "$(printf '%s\n' "Song One.mp3" Three.mp3 Two.mp3)" ]; then
  echo "release: korvane-cli.exe from the zip left the folder as:" >&2
  echo "$cleaned" >&2
  exit 1
fi
echo "  $said; cleaned: $(tr '\n' ' ' <<<"$cleaned")"
"$source/tests/ui/display.sh" stop "$display_state"

mkdir -p dist
cp "$work/out/$zip_name" "$deb" dist/
(cd dist && sha256sum "$zip_name" "$(basename "$deb")" >SHA256SUMS && sha256sum -c SHA256SUMS)
echo "== release $version of $commit in dist/:"
ls -l dist/"$zip_name" dist/"$(basename "$deb")" dist/SHA256SUMS
