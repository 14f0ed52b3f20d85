#!/usr/bin/env bash
# Every long option that `korvane --help` prints is an entry of the manual page's OPTIONS and
# is offered by the bash and zsh completions, and none of them knows an option that the help
# does not print; an option's short form stands beside its long form in the page, and every
# option stands in its SYNOPSIS. Every exit status the program's sources return is an entry
# of the page's EXIT STATUS and in the help, and neither names another.
# Usage: documented_options_test.sh KORVANE PAGE BASH_COMPLETION ZSH_COMPLETION CLI_SOURCES
set -u
korvane=$1 page=$2 bash_completion=$3 zsh_completion=$4 cli_sources=$5
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
long_options() { grep -o -- '--[a-z][a-z0-9-]*' | sort -u; }

# Compares the options a document knows with those of the help, in both directions.
same_as_help() {  # same_as_help DOCUMENT OPTIONS
  local missing extra
  missing=$(comm -23 <(echo "$help") <(echo "$2") | tr '\n' ' ')
  extra=$(comm -13 <(echo "$help") <(echo "$2") | tr '\n' ' ')
  [ -z "$missing" ] || fail "$1 lacks $missing"
  [ -z "$extra" ] || fail "$1 knows options the help does not print: $extra"
}

usage=$("$korvane" --help) || { echo "FAIL: korvane --help failed"; exit 1; }
help=$(long_options <<<"$usage")
[ "$(wc -l <<<"$help")" -ge 9 ] || { echo "FAIL: too few options in the help: $help"; exit 1; }

# The tag lines of the OPTIONS section (the line after each .TP), with the escapes taken out.
tags=$(awk '/^\.SH/ { inside = ($0 ~ /^\.SH +"?OPTIONS/) } inside && tagline { print; tagline = 0 }
            inside && /^\.TP/ { tagline = 1 }' "$page" | sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g')
same_as_help "the manual page's OPTIONS" "$(long_options <<<"$tags")"
while read -r short long; do
  grep -- "$long" <<<"$tags" | grep -q -- "$short\\b" || fail "the page lists $long without $short"
done < <(sed -n 's/^ *\(-[a-zA-Z]\), \(--[a-z][a-z0-9-]*\).*/\1 \2/p' <<<"$usage")

# The SYNOPSIS as rendered: each option by its short form where it has one.
synopsis=$(MANWIDTH=200 LC_ALL=C man -l "$page" 2>/dev/null | col -b | sed -n '/^SYNOPSIS/,/^[A-Z]/p')
while read -r short long; do
  form=${short:-$long}
  grep -qE -- "(^|[[ |])$form([] |]|$)" <<<"$synopsis" || fail "the SYNOPSIS lacks $form"
done < <(sed -n -e 's/^ *\(-[a-zA-Z]\), \(--[a-z][a-z0-9-]*\).*/\1 \2/p' -e 's/^ \{6\}\(--[a-z][a-z0-9-]*\).*/ \1/p' <<<"$usage")

# The exit statuses: the constants of the sources, the page's EXIT STATUS tags, the help's line.
returned=$(cat "$cli_sources"/*.cpp "$cli_sources"/*.h | sed -n 's/.*constexpr int kExit[A-Za-z]* = \([0-9][0-9]*\);.*/\1/p' | sort -un)
[ -n "$returned" ] || fail "no exit status found in $cli_sources"
documented=$(awk '/^\.SH/ { inside = ($0 ~ /^\.SH +"?EXIT STATUS/) } inside && tagline { print; tagline = 0 }
                  inside && /^\.TP/ { tagline = 1 }' "$page" | sed -n 's/^\.B  *\([0-9][0-9]*\)$/\1/p' | sort -un)
[ "$returned" = "$documented" ] ||
  fail "the program returns $(echo $returned), the page's EXIT STATUS lists $(echo $documented)"
helped=$(sed -n '/^exit status:/,/^$/p' <<<"$usage" | grep -oE '(^|[ ,:])[0-9]+ ' | tr -dc '0-9\n ' | tr ' ' '\n' | grep . | sort -un)
[ "$returned" = "$helped" ] || fail "the program returns $(echo $returned), the help's exit status names $(echo $helped)"

offered=$(bash --norc --noprofile -c 'source "$1"; COMP_WORDS=(korvane --); COMP_CWORD=1; _korvane
                                      printf "%s\n" "${COMPREPLY[@]}"' _ "$bash_completion")
same_as_help "the bash completion" "$(long_options <<<"$offered")"

# The zsh specs without their descriptions, which may name other options.
same_as_help "the zsh completion" "$(grep -v '^#' "$zsh_completion" | sed 's/\[[^]]*\]//g' | long_options)"

[ "$failures" -eq 0 ] || exit 1
echo "the page and both completions know exactly the options of --help:" $help
echo "the SYNOPSIS names every option; the page and the help name exactly the exit statuses" $returned
