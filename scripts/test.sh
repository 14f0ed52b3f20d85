#!/usr/bin/env bash
# Installs what is missing, builds every target and runs every test with the CI presets, where
# any compiler warning stops the build: natively, under the address and undefined-behaviour
# sanitizers, the Windows build under Wine (on a display of its own), and a bounded fuzz run of
# the tag readers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

run_preset() {
  local preset=$1
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
}

run_preset ci-native
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_preset ci-native-asan

# The Windows tests: the project's display and the Wine prefix beside it, torn down on every exit.
display_state=$PWD/build/ci-display
trap 'bash tests/ui/display.sh stop "$display_state"' EXIT
bash tests/ui/display.sh start "$display_state"
eval "$(bash tests/ui/display.sh env "$display_state")"
run_preset ci-windows

echo "== fuzz"
bash scripts/fuzz.sh
