#!/usr/bin/env bash
# The manual page renders with no warning from man or groff, has the sections a reader looks
# for, a NAME line that apropos finds by "shuffle", and carries the build's version.
# Usage: man_page_test.sh PAGE VERSION
set -u
page=$1 version=$2
for tool in man groff; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"; exit 77; }
done
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Every warning groff knows, at the width of a terminal and of a wide window.
for width in 80 120; do
  warnings=$(MANWIDTH=$width man --warnings=w -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man --warnings=w -l at $width columns: $warnings"
done
warnings=$(groff -ww -man -z "$page" 2>&1)
[ -z "$warnings" ] || fail "groff -ww -man: $warnings"

rendered=$(MANWIDTH=80 LC_ALL=C man -l "$page" 2>/dev/null | col -b)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES CAVEATS "SEE ALSO"; do
  grep -qx "$section" <<<"$rendered" || fail "no section $section"
done
grep -q "^ *korvane - " <<<"$rendered" || fail "NAME does not begin with 'korvane - '"
# The line mandb indexes for apropos and whatis: one line, found by the word a user looks for.
if command -v lexgrog >/dev/null; then
  whatis=$(lexgrog "$page")
  grep -q ': "korvane - [^"]*\bshuffle\b' <<<"$whatis" || fail "apropos shuffle would not find the page: $whatis"
fi
grep -q "Korvane $version" <<<"$rendered" || fail "the page does not carry version $version"
long=$(awk 'length > 80' <<<"$rendered")
[ -z "$long" ] || fail "lines wider than 80 columns: $long"

[ "$failures" -eq 0 ] || exit 1
echo "the page renders cleanly at 80 and 120 columns, with every section and version $version"
