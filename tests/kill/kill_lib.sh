# What the kill tests share; sourced. Needs $korvane and $latest_ms (above 10).

# kill_at_random ARGS...: the program started with ARGS, killed with SIGKILL at a moment from
# 10 ms to latest_ms after its start, and waited for.
kill_at_random() {
  "$korvane" "$@" >/dev/null 2>&1 &
  local pid=$! delay_ms=$((RANDOM % (latest_ms - 10) + 10))
  sleep "$((delay_ms / 1000)).$(printf '%03d' $((delay_ms % 1000)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
