#!/usr/bin/env bash
# The zsh completion parses, and compinit finds it and binds it to korvane.
# Usage: zsh_completion_test.sh COMPLETION
set -u
completion=$1
command -v zsh >/dev/null || { echo "SKIP: zsh is not installed (scripts/install-deps.sh installs it)"; exit 77; }
functions=$(mktemp -d)
trap 'rm -rf "$functions"' EXIT
cp "$completion" "$functions/_korvane"

zsh -n "$completion" || { echo "FAIL: zsh cannot parse $completion"; exit 1; }
bound=$(HOME=$functions zsh -f -c 'fpath=("$1" $fpath); autoload -Uz compinit; compinit -u -D
                                     print -r -- "${_comps[korvane]}"' _ "$functions")
[ "$bound" = "_korvane" ] || { echo "FAIL: compinit binds korvane to '$bound', not _korvane"; exit 1; }
echo "compinit binds korvane to _korvane"
