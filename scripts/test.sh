#!/usr/bin/env bash
# Installs what is missing, builds every target and runs every test with the CI presets, where
# any compiler warning stops the build: natively, the FAT tests on the Linux kernel's own vfat
# and exfat in qemu guests (with the native build), under the address and undefined-behaviour
# sanitizers, the Windows build under Wine (on a display of its own), and a bounded fuzz run of
# the tag readers. Every part runs even when one before it failed; the last line states the
# outcome of each, and the exit status is 0 only if all passed.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_seconds=60
logs=build/test-logs
parts=(native kernel sanitizers Windows fuzz)
declare -A outcome=()
failed=0
display_state=$PWD/build/ci-display
display_started=0

# The closing line, printed on every exit.
finish() {
  local status=$? part line=
  if [ "$display_started" -eq 1 ]; then
    bash tests/ui/display.sh stop "$display_state" || true
  fi
  for part in "${parts[@]}"; do
    line+="${line:+ | }$part: ${outcome[$part]:-not run}"
  done
  [ "$status" -ne 0 ] || [ "$failed" -eq 0 ] || status=1
  if [ "$status" -eq 0 ]; then echo "== all tests passed: $line"; else echo "== TESTS FAILED: $line"; fi
  exit "$status"
}
trap finish EXIT

# "N passed, N failed" (and the skipped ones, if any) from the summary of a ctest log.
ctest_counts() {
  local counts skipped
  counts=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$1" | tail -n1)
  [ -n "$counts" ] || { echo "no ctest summary"; return; }
  skipped=$(grep -c '(Skipped)$' "$1" || true)
  set -- $counts
  counts="$(($2 - $1 - skipped)) passed, $1 failed"
  [ "$skipped" -eq 0 ] || counts+=", $skipped skipped"
  echo "$counts"
}

run_tests() {  # run_tests PART PRESET: runs the tests of a test preset, records their outcome
  local part=$1 preset=$2 log=$logs/$2.log status=0
  ctest --preset "$preset" -j "$jobs" 2>&1 | tee "$log" || status=$?
  outcome[$part]=$(ctest_counts "$log")
  [ "$status" -eq 0 ] && [ "${outcome[$part]}" != "no ctest summary" ] || failed=1
}

run_preset() {  # run_preset PART PRESET: builds and tests one preset, records its outcome
  local part=$1 preset=$2
  echo "== $preset"
  if ! cmake --preset "$preset" >/dev/null || ! cmake --build --preset "$preset" -j "$jobs"; then
    outcome[$part]="build failed"
    failed=1
    return
  fi
  run_tests "$part" "$preset"
}

bash scripts/install-deps.sh
mkdir -p "$logs"

run_preset native ci-native
# The guests run the native build's program: one qemu process per test, each on one core.
if [ "${outcome[native]}" = "build failed" ]; then
  outcome[kernel]="not run (no native build)"
  failed=1
else
  echo "== ci-native-kernel"
  run_tests kernel ci-native-kernel
fi
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_preset sanitizers ci-native-asan

# The Windows tests: the project's display and the Wine prefix beside it, torn down on every exit.
if bash tests/ui/display.sh start "$display_state"; then
  display_started=1
  eval "$(bash tests/ui/display.sh env "$display_state")"
  run_preset Windows ci-windows
else
  outcome[Windows]="no display"
  failed=1
fi

echo "== fuzz"
if bash scripts/fuzz.sh "$fuzz_seconds"; then
  outcome[fuzz]="no finding in $fuzz_seconds s"
else
  findings=$(ls -A build/fuzz/findings 2>/dev/null | tr '\n' ' ')
  outcome[fuzz]=${findings:+"findings in build/fuzz/findings: ${findings% }"}
  outcome[fuzz]=${outcome[fuzz]:-"failed to build or run"}
  failed=1
fi
