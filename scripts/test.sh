#!/usr/bin/env bash
# Installs what is missing, builds every target and runs every test: natively, under the
# address and undefined-behaviour sanitizers, the Windows build under Wine (window tests inside
# Xvfb), and a bounded fuzz run of the tag readers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

run_preset() {
  local preset=$1
  echo "== $preset"
  cmake --preset "$preset" -DBUILD_TESTING=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
}

run_preset native
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_preset native-asan

# The Windows tests: a display of our own for the window tests, torn down on every exit.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; WINEPREFIX="$PWD/build/wineprefix" wineserver -k 2>/dev/null || true' EXIT
export DISPLAY=$display
run_preset windows

if [ -x scripts/fuzz.sh ]; then
  echo "== fuzz"
  bash scripts/fuzz.sh
fi
