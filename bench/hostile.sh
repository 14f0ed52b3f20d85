#!/usr/bin/env bash
# The hostile-files benchmark: one tags-mode run of the console program over each crafted file of
# the tag-bounds tests (structures claiming up to 2 GB, as sparse files; large pictures before
# the title; 50 MB of tiny structures before the tags; 2 GB of zeros after the first structures)
# and over one normal tagged file, with the wall time and peak memory of each against the goals:
# under 16 MB for every file, a walk over a file of tiny structures well under a second (at most
# 500 ms here), and a file of zeros as quick as a normal one (at most 100 ms).
#
#   bench/hostile.sh [--rounds N] [--bin PATH]
#
# --bin times another build of the console program instead (an older one, to compare). Every
# file is run alone in a folder of its own, once as a warm-up and then N times (default 5).
# Everything it builds and makes goes under build/bench/hostile/.
set -euo pipefail

rounds=5
bin=""
while [ $# -gt 0 ]; do
  case $1 in
  --rounds) rounds=$2; shift 2 ;;
  --bin) bin=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2 ;;
  -h | --help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "hostile.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$here/build/bench/hostile
results=$out/results
mkdir -p "$out"
rm -rf "$results" "$out/files" "$out/run"
mkdir -p "$results" "$out/files"
note() { printf 'hostile: %s\n' "$*" >&2; }

[ -x /usr/bin/time ] || bash "$here/scripts/install-deps.sh" time >"$out/apt.log" 2>&1 || { cat "$out/apt.log" >&2; exit 1; }

# ---- building ----
note "building"
if [ -z "$bin" ]; then
  (cd "$here" && cmake --preset native -B "$out/native" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF) >"$out/build.log" 2>&1
  cmake --build "$out/native" -j4 >>"$out/build.log" 2>&1 || { cat "$out/build.log" >&2; exit 1; }
  bin=$out/native/korvane
fi
cc -O2 -o "$out/stopwatch" "$here/bench/stopwatch.c"
c++ -std=c++17 -O2 -I"$here/tests" -o "$out/write_hostile_files" "$here/bench/write_hostile_files.cpp"

# ---- the files: the normal one first ----
note "writing the files"
cp "$here/tests/fixtures/flac/tagged.flac" "$out/files/normal-tagged.flac"
{
  echo "normal-tagged.flac normal"
  "$out/write_hostile_files" "$out/files"
} >"$out/files.txt"

# run NAME: one run over a folder that holds only that file (a hard link to it)
run() {
  local name=$1 dir=$out/run
  rm -rf "$dir"
  mkdir -p "$dir"
  ln "$out/files/$name" "$dir/$name"
  "$out/stopwatch" "$results/$name.times" /usr/bin/time -f %M -o "$results/$name.kb" \
    "$bin" --quiet --tags --artist "$dir" >/dev/null 2>>"$out/stderr.log" </dev/null
  cat "$results/$name.kb" >>"$results/$name.memory"
  ls "$dir" >"$results/$name.named"
  rm -rf "$dir"
}

note "timing $(wc -l <"$out/files.txt") files: a warm-up and $rounds rounds"
while read -r name group; do
  run "$name"
  rm -f "$results/$name.times" "$results/$name.memory"
done <"$out/files.txt"
for ((r = 0; r < rounds; r++)); do
  while read -r name group; do run "$name"; done <"$out/files.txt"
done

# ---- the table ----
median() {  # median FILE: the median of the first column, in milliseconds
  sort -n "$1" | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1e6 }'
}
size_text() {
  awk -v s="$(stat -c %s "$1")" 'BEGIN {
    if (s >= 1073741824) printf "%.1f GB", s / 1073741824; else if (s >= 1048576) printf "%.1f MB", s / 1048576; else printf "%d B", s }'
}

{
  printf 'Hostile files: one tags-mode run per file (%s), median of %d runs after a warm-up\n' "$bin" "$rounds"
  printf 'named: the new name after the prefix; goals: peak <= 16384 KB, tiny structures <= 500 ms, zeros <= 100 ms\n\n'
  printf '  %-36s %-8s %9s %10s %9s  %-22s %s\n' "file" "group" "size" "median ms" "peak KB" "named" "goal"
  while read -r name group; do
    ms=$(median "$results/$name.times")
    kb=$(sort -n "$results/$name.memory" | tail -1)
    named=$(sed 's/^[0-9]\{4\} - //' "$results/$name.named")
    verdict=$(awk -v k="$kb" -v m="$ms" -v g="$group" 'BEGIN {
      ok = k <= 16384 && (g != "tiny" || m <= 500) && (g != "zeros" || m <= 100); printf "%s", ok ? "met" : "MISSED" }')
    printf '  %-36s %-8s %9s %10s %9s  %-22s %s\n' "$name" "$group" "$(size_text "$out/files/$name")" "$ms" "$kb" "$named" "$verdict"
  done <"$out/files.txt"
} | tee "$out/table.txt"
