#!/usr/bin/env bash
# The zsh completion parses, compinit finds it and binds it to korvane, and in a real zsh (on a
# terminal of tmux) Tab completes each command line of the table as the option reader reads
# it: a long option by a beginning no other one shares, with its value after "=" or as the
# next word, and after "--" folders alone.
# Usage: zsh_completion_test.sh COMPLETION
set -u
completion=$1
for tool in zsh tmux; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"; exit 77; }
done
functions=$(mktemp -d)
folders=$(mktemp -d)
server=korvane-zsh-completion-$$
trap 'tmux -L "$server" kill-server 2>/dev/null; rm -rf "$functions" "$folders"' EXIT
cp "$completion" "$functions/_korvane"
mkdir "$folders/car" "$folders/-dash"

zsh -n "$completion" || { echo "FAIL: zsh cannot parse $completion"; exit 1; }
bound=$(HOME=$functions zsh -f -c 'fpath=("$1" $fpath); autoload -Uz compinit; compinit -u -D
                                     print -r -- "${_comps[korvane]}"' _ "$functions")
[ "$bound" = "_korvane" ] || { echo "FAIL: compinit binds korvane to '$bound', not _korvane"; exit 1; }

# A zsh of its own, with nothing but compinit and the completion, in the folder of folders.
tmux -L "$server" -f /dev/null new-session -d -x 150 -y 40 -c "$folders" "HOME='$functions' zsh -f"
keys() { tmux -L "$server" send-keys -t 0 "$@"; }
# The last screen line that matches the pattern, once there is one.
line_matching() {
  local shown
  for _ in $(seq 200); do
    shown=$(tmux -L "$server" capture-pane -p -J -S - -t 0 | grep -E -- "$1" | tail -n1)
    [ -n "$shown" ] && { printf '%s\n' "$shown"; return; }
    sleep 0.05
  done
}
# Once its prompt shows, zsh's line editor reads every key itself: a key typed before would be
# echoed by the terminal before zsh has seen it.
keys -l "PS1='zle> '; fpath=('$functions' \$fpath); autoload -Uz compinit; compinit -u -D"
keys Enter
[ -n "$(line_matching "^zle>")" ] || { echo "FAIL: zsh did not start on tmux's terminal"; exit 1; }

failures=0
case_number=0
# typed > the line after one Tab
while IFS='>' read -r typed expected; do
  typed=${typed% } expected=${expected# }
  case_number=$((case_number + 1))
  mark="#END$case_number"
  keys -l "$typed"
  keys Tab
  keys -l "$mark"
  got=$(line_matching "^zle> .*$mark")
  keys C-u
  got=${got#zle> }
  got=${got%"$mark"*}
  got=${got%"${got##*[! ]}"}
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $typed<TAB> gives '$got', not '$expected'"
    failures=$((failures + 1))
  fi
done <<'CASES'
korvane --mo=r > korvane --mode=rename
korvane --mo r > korvane --mo rename
korvane --sep d > korvane --sep dot
korvane -t --sep=sp > korvane -t --separator=space
korvane --se= > korvane --separator=
korvane --no-j > korvane --no-journal
korvane --no=j > korvane --no=j
korvane -- -d > korvane -- -dash/
korvane -- --mo r > korvane -- --mo r
CASES

[ "$failures" -eq 0 ] || exit 1
echo "compinit binds korvane to _korvane, and Tab completes every line of the table as korvane reads it"
