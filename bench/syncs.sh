#!/usr/bin/env bash
# What the promise that a run's changes are on the medium costs: for each row, the syncs of one
# run counted by strace (syncfs, fsync, fdatasync), the median wall time of the program and of
# its floor in alternating rounds, the median of their ratios within a round, and the peak
# resident size (/usr/bin/time). Every run gets a fresh copy of its folder.
#
#   bench/syncs.sh [--rounds N] [--bin KORVANE] [--only ROW] [--walk-files N]
#
# ROW: rename, tags, tags-no-journal, walk, walk-wide, empty, scale. --bin: another build of the
# console program (default: the tree's Release build under build/bench/native).
set -euo pipefail

rounds=7
bin=""
only=""
while [ $# -gt 0 ]; do
  case $1 in
  --rounds) rounds=$2; shift 2 ;;
  --bin) bin=$2; shift 2 ;;
  --only) only=$2; shift 2 ;;
  -h | --help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "syncs.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench=$here/bench
out=$here/build/bench
work=$out/syncs
log=$out/log
mkdir -p "$work" "$log"
note() { printf 'syncs: %s\n' "$*" >&2; }

cmake -S "$bench" -B "$out/tools" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$log/tools.log" 2>&1
cmake --build "$out/tools" -j4 >>"$log/tools.log" 2>&1 || { cat "$log/tools.log" >&2; exit 1; }
if [ -z "$bin" ]; then
  (cd "$here" && cmake --preset native -B "$out/native" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF) >"$log/native.log" 2>&1
  cmake --build "$out/native" -j4 >>"$log/native.log" 2>&1 || { cat "$log/native.log" >&2; exit 1; }
  bin=$out/native/korvane
fi
tools=$out/tools
stopwatch=$tools/stopwatch
fixtures=$here/tests/fixtures
[ "$("$bench/make-folder.sh" count "$fixtures")" -gt 0 ] || { echo "syncs.sh: no music files under tests/fixtures/" >&2; exit 1; }

wanted() { [ -z "$only" ] || [ "$only" = "$1" ]; }
pristine() {  # pristine KIND MAKE-ARGS...: makes KIND.pristine once
  [ -d "$work/$1.pristine" ] || { note "making $1"; "$bench/make-folder.sh" "${@:2}" "$work/$1.pristine.part" $([ "$2" = copies ] && echo "$fixtures"); mv "$work/$1.pristine.part" "$work/$1.pristine"; }
}
fresh() {  # fresh KIND: a fresh copy of KIND.pristine (hard links), synced
  rm -rf "$work/$1.run"
  cp -al "$work/$1.pristine" "$work/$1.run"
  sync
  printf '%s\n' "$work/$1.run"
}
# timed FILE KIND COMMAND...: one run on a fresh copy, the folder in place of DIR; its wall time
# (ns) appended to FILE.
timed() {
  local file=$1 kind=$2 folder
  shift 2
  folder=$(fresh "$kind")
  "$stopwatch" "$file" "${@/#DIR/$folder}" >/dev/null 2>>"$log/syncs.err" || true
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# row NAME KIND "FLOOR COMMAND" "PROGRAM COMMAND": the program's syncs, peak memory, times and
# ratio against the floor.
row() {
  local name=$1 kind=$2 floor=$3 program=$4 folder r a b
  wanted "$name" || return 0
  folder=$(fresh "$kind")
  # shellcheck disable=SC2086
  strace -f -c -o "$work/strace.txt" ${program//DIR/$folder} >/dev/null 2>&1 || true
  local counts
  counts=$(awk '$NF ~ /^(syncfs|fsync|fdatasync)$/ { printf "%s %s, ", $NF, $4 }' "$work/strace.txt")
  folder=$(fresh "$kind")
  # shellcheck disable=SC2086
  local peak
  /usr/bin/time -f %M -o "$work/peak" ${program//DIR/$folder} >/dev/null 2>&1 || true
  peak=$(tail -1 "$work/peak")
  : >"$work/ratios"
  for ((r = 0; r <= rounds; r++)); do
    : >"$work/a" ; : >"$work/b"
    # shellcheck disable=SC2086
    if ((r % 2)); then timed "$work/a" "$kind" $floor; timed "$work/b" "$kind" $program
    else timed "$work/b" "$kind" $program; timed "$work/a" "$kind" $floor; fi
    ((r == 0)) && continue  # the warm-up
    a=$(cut -d' ' -f1 "$work/a"); b=$(cut -d' ' -f1 "$work/b")
    echo "$a $b" >>"$work/ratios"
  done
  local fa fb ratio
  fa=$(cut -d' ' -f1 "$work/ratios" | median)
  fb=$(cut -d' ' -f2 "$work/ratios" | median)
  ratio=$(awk '{ printf "%.4f\n", $2 / $1 }' "$work/ratios" | median)
  printf '| %s | %.0f ms | %.0f ms | %.2fx | %s | %s KB |\n' "$name" "$(echo "$fa / 1000000" | bc -l)" \
    "$(echo "$fb / 1000000" | bc -l)" "$ratio" "${counts%, }" "$peak"
}

pristine names names 10000
pristine tags copies 10000
wanted walk && pristine tree tree 1000 30
wanted walk-wide && pristine wide tree 100 300
if wanted empty; then mkdir -p "$work/empty.pristine" && : >"$work/empty.pristine/notes.txt"; fi
wanted scale && pristine scale names 100000

k=$bin
echo "| row | floor | korvane | ratio | syncs of one run | peak |"
echo "|---|---|---|---|---|---|"
row rename names "$tools/floor --sync DIR" "$k --quiet DIR"
row tags tags "$k --quiet --no-journal --tags --artist DIR" "$k --quiet --tags --artist DIR"
row tags-no-journal tags "$tools/tags_floor DIR" "$k --quiet --no-journal --tags --artist DIR"
row walk tree "$tools/tree_floor --sync DIR" "$k --quiet -r DIR"
row walk-wide wide "$tools/tree_floor --sync DIR" "$k --quiet -r DIR"
row empty empty "$tools/floor DIR" "$k --quiet DIR"
row scale scale "$tools/floor --sync DIR" "$k --quiet DIR"
