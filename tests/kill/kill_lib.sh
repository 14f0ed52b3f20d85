# What the kill tests share; sourced. Needs $korvane and $latest_ms (above 10), and for
# undo_to_the_end $tree, $work and fail.

# kill_at_random ARGS...: the program started with ARGS, killed with SIGKILL at a moment from
# 10 ms to latest_ms after its start, and waited for.
kill_at_random() {
  "$korvane" "$@" >/dev/null 2>&1 &
  local pid=$! delay_ms=$((RANDOM % (latest_ms - 10) + 10))
  sleep "$((delay_ms / 1000)).$(printf '%03d' $((delay_ms % 1000)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# undo_to_the_end MOST: --undo -r given over $tree until it says there is nothing to undo (at
# most MOST times), and nothing of the program's own left after it but an empty journal (one a
# run killed between making it and writing its first line left: a true journal of no run, which
# no undo removes). Counts the undos in $undos; needs $work and fail.
undo_to_the_end() {
  local left
  undos=0
  while "$korvane" -q --undo -r "$tree" >"$work/undo.out" 2>"$work/undo.err"; do
    undos=$((undos + 1))
    [ "$undos" -le "$1" ] || { fail "undo does not come to an end"; break; }
  done
  grep -q 'nothing to undo' "$work/undo.err" || fail "the last undo failed: $(cat "$work/undo.err") $(tail -n 5 "$work/undo.out")"
  left=$(cd "$tree" && find . -name '.korvane-*' ! \( -name .korvane-journal -type f -empty \))
  [ -z "$left" ] || fail "left after everything was undone: $(head -n 3 <<<"$left" | tr '\n' '|')"
}
