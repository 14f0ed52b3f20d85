#!/usr/bin/env bash
# The bash completion registers itself for korvane and offers, for each command line of the
# table, what the user expects: options, the values of --mode and --separator, folders; and it
# reads the words as the option reader does: a long option by a beginning no other one shares
# (never --no-journal), a value after "=" or as the next word or attached to -m or -s in a group
# of short options, and after "--" folders alone, those that begin with a minus sign too.
# Usage: bash_completion_test.sh COMPLETION
set -u
completion=$(realpath "$1")
folders=$(mktemp -d)
trap 'rm -rf "$folders"' EXIT
mkdir "$folders/car" "$folders/cards" "$folders/home" "$folders/-dash"
touch "$folders/cat.mp3"

# What the completion offers for WORDS, the last of which is the one being completed; bash
# makes "=" a word of its own, as it does in an interactive shell.
offers() {
  (cd "$folders" && bash --norc --noprofile -c 'source "$1"; shift; COMP_WORDS=("$@")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _korvane; printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | tr "\n" " "' \
      _ "$completion" "$@")
}

failures=0
# words (| between them) -> what is offered, sorted
while IFS='>' read -r words expected; do
  # The "|" added keeps a last, empty word ("--mode|" is the cursor after "--mode ").
  IFS='|' read -r -a line <<<"${words% }|"
  got=$(offers "${line[@]}")
  got=${got% }
  if [ "$got" != "${expected# }" ]; then
    echo "FAIL: korvane ${line[*]:1}<TAB> offers '$got', not '${expected# }'"
    failures=$((failures + 1))
  fi
done <<'CASES'
korvane|--m > --mode
korvane|--t > --tags --translit
korvane|--se > --separator
korvane|--v > --verbose --version
korvane|--u > --undo
korvane|--n > --no-journal
korvane|-- > --albums --artist --dry-run --help --mode --no-journal --playlist --quiet --recursive --reorder --separator --spread --tags --translit --undo --verbose --version
korvane|--re > --recursive --reorder
korvane|-r|car|ca > car cards
korvane|--mode| > clean dates rename
korvane|-m|d > dates
korvane|--mode|=| > clean dates rename
korvane|--mode|=|c > clean
korvane|-s| > dot minus space
korvane|--separator|=|sp > space
korvane|--tags|--separator|m > minus
korvane|ca > car cards
korvane|--mode|clean|h > home
korvane|--mode|clean|--q > --quiet
korvane|x > 
korvane|--sep|=|d > dot
korvane|--mo|=|r > rename
korvane|--mo|r > rename
korvane|--sep| > dot minus space
korvane|--s| > -dash car cards home
korvane|--al > --albums
korvane|--m|=| > clean dates rename
korvane|--sep=d > --sep=dot
korvane|--mode=cl > --mode=clean
korvane|--re|=| > 
korvane|--no|=| > 
korvane|--t|=|r > 
korvane|-tm| > clean dates rename
korvane|-ts|d > dot
korvane|-mcl > -mclean
korvane|-tsm > -tsminus
korvane|--|ca > car cards
korvane|--|-d > -dash
korvane|-n|--| > -dash car cards home
korvane|--|--mode| > -dash car cards home
CASES

registered=$(bash --norc --noprofile -c 'source "$1"; complete -p korvane' _ "$completion")
[ "$registered" = "complete -F _korvane korvane" ] || { echo "FAIL: registered as '$registered'"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] || exit 1
echo "$registered: every case of the table offers what it should"
