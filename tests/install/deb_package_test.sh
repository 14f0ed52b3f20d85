#!/usr/bin/env bash
# The Debian package that cpack makes of the build: its control fields, its file list, a
# Depends that names the package of every shared library the program needs, its copyright
# and changelog, no error or warning from lintian, and a real `dpkg -i`, `korvane --version`,
# `dpkg -r` round in a scratch dpkg root of this machine.
# Usage: deb_package_test.sh BUILD_DIR SOURCE_DIR VERSION
set -u
build=$(realpath "$1") source=$(realpath "$2") version=$3
for tool in dpkg dpkg-deb dpkg-shlibdeps readelf ldd; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"; exit 77; }
done
export PATH=$PATH:/usr/sbin:/sbin   # dpkg looks for ldconfig there
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

arch=$(dpkg --print-architecture)
if ! (cd "$work" && cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake") >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack -G DEB"
  exit 1
fi
deb=$work/out/korvane_${version}_${arch}.deb
[ -f "$deb" ] || { echo "FAIL: no $deb; cpack made: $(ls "$work/out")"; exit 1; }

# ---- control fields
field() { dpkg-deb -f "$deb" "$1"; }
while read -r name want; do
  [ "$(field "$name")" = "$want" ] || fail "$name is '$(field "$name")', not '$want'"
done <<FIELDS
Package korvane
Version $version
Architecture $arch
Section sound
Priority optional
FIELDS
grep -qE '^[^<>]+ <[^@<> ]+@[^@<> ]+\.[a-z]+>$' <<<"$(field Maintainer)" || fail "the Maintainer '$(field Maintainer)' is no name and address"
# The home page is the one the programs name (the About box, the version resource, --version).
homepage=$(sed -n 's/^#define KORVANE_HOMEPAGE "\(.*\)"$/\1/p' "$build/generated/korvane_version.h")
[ -n "$homepage" ] && [ "$(field Homepage)" = "$homepage" ] || fail "the Homepage is '$(field Homepage)', not the programs' '$homepage'"
[ -n "$(field Description)" ] || fail "no Description"

# Every library the program needs comes from a package that Depends names.
depends=$(field Depends)
depends_names=$(tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }')
# The package that holds a file; the merged /usr keeps some under their /lib names.
owner_of() {
  local candidate
  for candidate in "$1" "$(readlink -f "$1")" "$(readlink -f "$1" | sed 's|^/usr/|/|')"; do
    dpkg -S "$candidate" 2>/dev/null | head -n1 | cut -d: -f1 | grep . && return
  done
}
while read -r library path; do
  owner=$(owner_of "$path")
  [ -n "$owner" ] || { fail "no package owns $library ($path)"; continue; }
  grep -qxF "$owner" <<<"$depends_names" || fail "Depends '$depends' does not name $owner, which holds $library"
done < <(ldd "$build/korvane" | awk '$2 == "=>" && $3 ~ /^\// { print $1, $3 }')

# ---- the file list: exactly these files, owned by root, with these modes
want=$(sort <<LIST
-rwxr-xr-x root/root ./usr/bin/korvane
-rw-r--r-- root/root ./usr/share/bash-completion/completions/korvane
-rw-r--r-- root/root ./usr/share/doc/korvane/README.md
-rw-r--r-- root/root ./usr/share/doc/korvane/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/korvane/copyright
-rw-r--r-- root/root ./usr/share/man/man1/korvane.1.gz
-rw-r--r-- root/root ./usr/share/zsh/vendor-completions/_korvane
LIST
)
got=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort)
[ "$got" = "$want" ] || fail "the package holds:"$'\n'"$got"$'\n'"instead of:"$'\n'"$want"
dpkg-deb -x "$deb" "$work/unpacked"
readelf -S "$work/unpacked/usr/bin/korvane" | grep -q '\.symtab' && fail "the packaged program is not stripped"
doc=$work/unpacked/usr/share/doc/korvane

# ---- the Debian documents: the licence of LICENSE in the machine-readable format, and the
# changelog, whose latest entry is this version
copyright=$doc/copyright
[ "$(head -n1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "the copyright file is not in the machine-readable format: $(head -n1 "$copyright")"
grep -qx 'License: Expat' "$copyright" || fail "the copyright file names no Expat (MIT) licence"
grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$source/LICENSE")" "$copyright" || fail "the copyright holder is not LICENSE's"
licence_text=$(sed -n '/^Permission/,$p' "$source/LICENSE")
[ "$(sed -n '/^License: Expat/,$p' "$copyright" | tail -n +2 | sed -e 's/^ //' -e 's/^\.$//')" = "$licence_text" ] ||
  fail "the licence text in the copyright file is not LICENSE's"
logged=$(gzip -dc "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version 2>&1)
[ "$logged" = "$version" ] || fail "the changelog's latest entry is '$logged', not $version"
gzip -dc "$work/unpacked/usr/share/man/man1/korvane.1.gz" | grep -q '^\.TH KORVANE 1' || fail "korvane.1.gz is no manual page"

# ---- lintian: no error and no warning (informational notes are shown, not counted)
if command -v lintian >/dev/null; then
  if ! lintian --fail-on error,warning --info "$deb" >"$work/lintian.log" 2>&1; then
    fail "lintian: $(grep -v 'running with root privileges' "$work/lintian.log")"
  fi
  grep -v 'running with root privileges' "$work/lintian.log" | sed 's/^/lintian: /'
  echo "lintian $(lintian --version | sed 's/^Lintian v//'): no error, no warning"
else
  echo "lintian is not installed (scripts/install-deps.sh installs it): not run"
fi

# ---- install and remove in a scratch dpkg root
# A root whose status knows only the given installed packages of this machine.
make_root() {  # make_root DIR PACKAGE...
  local dir=$1
  shift
  mkdir -p "$dir/var/lib/dpkg/info" "$dir/var/lib/dpkg/updates" "$dir/var/log"
  : >"$dir/var/lib/dpkg/status"
  for package in "$@"; do
    { dpkg-query -s "$package:$arch" 2>/dev/null || dpkg-query -s "$package"; echo; } >>"$dir/var/lib/dpkg/status"
  done
}
in_root() { dpkg --root="$1" --force-not-root --log="$1/var/log/dpkg.log" "${@:2}"; }
# The first installed alternative of each Depends entry.
needed=$(tr ',' '\n' <<<"$depends" | while IFS='|' read -r -a alternatives; do
  for alternative in "${alternatives[@]}"; do
    name=$(awk '{ print $1 }' <<<"$alternative")
    if dpkg-query -W -f='${Status}' "$name:$arch" 2>/dev/null | grep -q 'ok installed' ||
       dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'ok installed'; then
      echo "$name"
      break
    fi
  done
done)

bare=$work/bare
make_root "$bare"
in_root "$bare" -i "$deb" >"$work/bare.log" 2>&1 && fail "dpkg -i succeeded in a root without the packages of Depends"

root=$work/root
make_root "$root" $needed
if ! in_root "$root" -i "$deb" >"$work/install.log" 2>&1; then
  fail "dpkg -i: $(cat "$work/install.log")"
else
  status=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status} ${Version}' korvane)
  [ "$status" = "install ok installed $version" ] || fail "after dpkg -i the status is '$status'"
  said=$("$root/usr/bin/korvane" --version 2>&1 | head -n1)
  [ "$said" = "korvane $version" ] || fail "the installed korvane --version says '$said', not 'korvane $version'"
  echo "dpkg -i: installed; korvane --version: $said"

  if ! in_root "$root" -r korvane >"$work/remove.log" 2>&1; then
    fail "dpkg -r: $(cat "$work/remove.log")"
  else
    status=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' korvane 2>/dev/null)
    [ -z "$status" ] || [ "$status" = "unknown ok not-installed" ] || fail "after dpkg -r the status is '$status'"
    left=$(cd "$root" && find . -path ./var -prune -o ! -type d -print)
    [ -z "$left" ] || fail "dpkg -r left files behind: $left"
    echo "dpkg -r: removed, nothing left behind"
  fi
fi

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$deb"): Depends: $depends"
