#!/usr/bin/env bash
# `cmake --install` of the build into a scratch root gives exactly the program (stripped), its
# compressed manual page, the completions and the documents with the licence, with their
# modes, under either prefix; the installed program runs and the installed bash completion
# registers itself.
# Usage: install_tree_test.sh BUILD_DIR SOURCE_DIR VERSION
set -u
build=$(realpath "$1") source=$(realpath "$2") version=$3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expected_tree PREFIX ZSH_FOLDER: "mode path" of every file an install must give.
expected_tree() {
  echo "755 $1/bin/korvane"
  echo "644 $1/share/man/man1/korvane.1.gz"
  echo "644 $1/share/bash-completion/completions/korvane"
  echo "644 $1/share/zsh/$2/_korvane"
  echo "644 $1/share/doc/korvane/README.md"
  echo "644 $1/share/doc/korvane/LICENSE"
}

for case in "/usr/local site-functions" "/usr vendor-completions" "/opt/korvane site-functions"; do
  read -r prefix zsh_folder <<<"$case"
  destdir=$root/${prefix//\//_}
  if ! DESTDIR=$destdir cmake --install "$build" --prefix "$prefix" >"$root/log" 2>&1; then
    fail "cmake --install --prefix $prefix: $(cat "$root/log")"
    continue
  fi
  got=$(cd "$destdir" && find . -type f -printf '%m /%P\n' | sort)
  want=$(expected_tree "$prefix" "$zsh_folder" | sort)
  [ "$got" = "$want" ] || fail "--prefix $prefix installed:"$'\n'"$got"$'\n'"instead of:"$'\n'"$want"

  installed=$destdir$prefix
  said=$("$installed/bin/korvane" --version 2>&1 | head -n1)
  [ "$said" = "korvane $version" ] || fail "the installed program says '$said', not 'korvane $version'"
  readelf -S "$installed/bin/korvane" | grep -q '\.symtab' && fail "--prefix $prefix installed the program unstripped"
  gzip -dc "$installed/share/man/man1/korvane.1.gz" | grep -q '@PROJECT_VERSION@' && fail "the installed page has no version filled in"
  registered=$(bash --norc --noprofile -c 'source "$1"; complete -p korvane' _ \
               "$installed/share/bash-completion/completions/korvane" 2>&1)
  [ "$registered" = "complete -F _korvane korvane" ] || fail "the installed bash completion gives '$registered'"
done

[ "$failures" -eq 0 ] || exit 1
echo "every prefix gives the program, the page, both completions and the documents:"
echo "$want"
