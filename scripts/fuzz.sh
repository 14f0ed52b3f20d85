#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, address and undefined-behaviour sanitizers) and runs
# the tag-reader fuzzer for a bounded time, seeded from every file under tests/fixtures.
# Usage: scripts/fuzz.sh [seconds]   (default 60)
# Exits non-zero on a finding; keep each one as tests/fixtures/fuzz-regressions/<what-it-shows>
# so that the replay test runs it in every build from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 4 --target read_tags_fuzzer

corpus=build/fuzz/corpus
findings=build/fuzz/findings
mkdir -p "$corpus" "$findings"
# Seeds named by their path, so that fixtures of the same name in two folders both go in.
find tests/fixtures -type f ! -name '*.tsv' ! -name '.gitkeep' | while read -r seed; do
  cp "$seed" "$corpus/seed_$(echo "${seed#tests/fixtures/}" | tr / _)"
done

status=0
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  build/fuzz/fuzz/read_tags_fuzzer "$corpus" -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -max_len=65536 -artifact_prefix="$findings/" -print_final_stats=1 || status=$?

if [ "$status" -ne 0 ] || [ -n "$(ls -A "$findings")" ]; then
  echo "fuzz: findings in $findings:" >&2
  ls -l "$findings" >&2
  exit 1
fi
echo "fuzz: no findings in ${seconds}s"
