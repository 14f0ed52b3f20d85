#!/usr/bin/env bash
# The progress bar on a terminal of 40 columns (tmux, read with capture-pane): while the run
# goes, the screen holds one line of the bar, narrower than the terminal, and no line that a
# redraw left behind; once the terminal is 60 columns wide the bar is 47 columns, its full
# width; when the run ends nothing of it is left. The report goes to a FIFO that the test reads
# in pieces, so that the program waits on it while the screen is looked at: how fast anything
# runs plays no part. With a RUNNER (scripts/wine-run), KORVANE is korvane-cli.exe under Wine,
# whose console on tmux's terminal is as wide as the terminal: the width Windows gives as the
# console's screen buffer.
# Usage: progress_bar_tmux_test.sh KORVANE [RUNNER]
set -u
korvane=$(realpath "$1")
runner=${2:+$(realpath "$2")}
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed (scripts/install-deps.sh installs it)"; exit 77; }
work=$(mktemp -d)
server=korvane-bar-$$
trap 'exec 3<&-; tmux -L "$server" kill-server 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# About a megabyte of report: many times what a FIFO holds.
mkdir "$work/music"
long=$(printf 'n%.0s' $(seq 150))
for i in $(seq 3000); do : >"$work/music/$long $i.mp3"; done
mkfifo "$work/report"
folder=$work/music
[ -z "$runner" ] || folder=Z:$(tr / '\\' <<<"$folder")
tmux -L "$server" -f /dev/null new-session -d -x 40 -y 12 \
  "${runner:+'$runner' }'$korvane' -n '$folder' >'$work/report'; echo \$? >'$work/status'; exec sleep 600"
exec 3<"$work/report"
# Once the program writes its report, the bar's delay passes while it waits on the FIFO.
head -c 1 <&3 >/dev/null
sleep 1

# The screen's lines that hold anything: nothing but the bar writes to the terminal.
screen() { tmux -L "$server" capture-pane -p -t 0 | grep -v '^ *$'; }
# Looks at the screen: one line at most, no wider than WIDTH; sets width to that line's width.
look() {  # look WHEN WIDTH
  local shown lines
  shown=$(screen)
  lines=$(grep -c . <<<"$shown")
  [ "$lines" -le 1 ] || fail "$1: the screen holds $lines lines:"$'\n'"$shown"
  width=$(tail -n1 <<<"$shown" | awk '{ print length($0) }')
  width=${width:-0}
  [ "$width" -le "$2" ] || fail "$1: a line of $width columns on a terminal of $(($2 + 1)):"$'\n'"$shown"
}

pieces=0 seen=0 widened=0 full=0
while [ "$(head -c 16384 <&3 | wc -c)" -gt 0 ]; do
  pieces=$((pieces + 1))
  if [ "$widened" -eq 0 ]; then
    look "at 40 columns" 39
    [ "$width" -gt 0 ] && seen=$((seen + 1))
    # Half of the report read: the terminal grows.
    if [ "$pieces" -eq 30 ]; then
      tmux -L "$server" resize-window -t 0 -x 60 -y 12
      widened=1
    fi
  else
    look "at 60 columns" 59
    # Wine's console keeps the width its terminal had when it began (Windows' console gives the
    # screen buffer's new width): under Wine a bar of 40 columns' width is allowed here.
    if [ "$width" -eq 47 ] || { [ -n "$runner" ] && [ "$width" -eq 39 ]; }; then full=$((full + 1)); fi
  fi
done
for _ in $(seq 200); do [ -s "$work/status" ] && break; sleep 0.05; done
[ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "the run ended with '$(cat "$work/status" 2>/dev/null)'"
[ "$seen" -gt 0 ] || fail "no bar was seen at 40 columns in $pieces pieces of the report"
[ "$full" -gt 0 ] || fail "no bar of 47 columns was seen once the terminal was 60 columns wide"
left=$(screen)
[ -z "$left" ] || fail "the run left on the screen:"$'\n'"$left"

[ "$failures" -eq 0 ] || exit 1
echo "the bar stayed on one line at 40 columns ($seen looks saw it) and at 60 ($full saw it as wide as it is there), and left nothing"
