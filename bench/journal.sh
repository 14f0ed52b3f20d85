#!/usr/bin/env bash
# What a journal's size costs: a run over a folder of three songs whose journal holds hundreds of
# megabytes of older runs (a stranger's, or years of runs), and the undo of one run that long.
# A run reads only the end of the journal it needs and the journal drops its older runs, so the
# plain run's time and memory must not follow the journal's size; the undo of a long run (and its
# preview) takes time after its records, but its memory must not follow them either; a journal
# of that size without a run's own line is given up at once.
#
#   bench/journal.sh [--sizes "1 200 1000"] [--rounds N]     sizes in MB (default: 1 200 1000)
#
# Prints a table of medians (wall seconds, peak resident KB by /usr/bin/time -v) against the
# goals: a plain run under 1 s and 16 MB at every size; the undo and its preview under 16 MB; a
# journal without a run under 1 s.
set -euo pipefail

sizes="1 200 1000"
rounds=5
while [ $# -gt 0 ]; do
  case $1 in
  --sizes) sizes=$2; shift 2 ;;
  --rounds) rounds=$2; shift 2 ;;
  -h | --help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "journal.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$here/build/bench/journal
mkdir -p "$out"
bash "$here/scripts/install-deps.sh" time >"$out/apt.log" 2>&1 || { cat "$out/apt.log" >&2; exit 1; }
(cd "$here" && cmake --preset native -B "$out/native" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF) >"$out/build.log" 2>&1
cmake --build "$out/native" -j4 >>"$out/build.log" 2>&1 || { cat "$out/build.log" >&2; exit 1; }
korvane=$out/native/korvane

header="# Korvane's journal: what its runs changed in this folder, so that \"korvane --undo\" can put it back."
# A journal of MB megabytes: runs of 2,000 renames each (runs=1: one run that long), then end.
make_journal() {  # make_journal FILE MB RUNS
  awk -v mb="$2" -v runs="$3" -v header="$header" 'BEGIN {
    print header; bytes = 0; limit = mb * 1048576; run = 0; k = 0
    while (bytes < limit) {
      if (runs != 1 || run == 0) {
        line = sprintf("run\t2026-01-%02dT00:00:00.000000000Z\trename", run % 28 + 1); print line; bytes += length(line) + 1
        print "batch\t0123456789ABCDEF"; bytes += 23; run++
      }
      for (i = 0; i < 2000 && bytes < limit; i++) {
        line = sprintf("rename\t%06d Song number %d of an old run.mp3\t%04d - Song number %d of an old run.mp3", k, k, k % 10000, k)
        print line; bytes += length(line) + 1; k++
      }
      print "synced"; if (runs != 1) print "end"; bytes += 11
    }
    if (runs == 1) print "end"
  }' >"$1"
}

# Median of the wall times and the largest peak of ROUNDS runs of a command.
measure() {  # measure LABEL SETUP-COMMAND RUN-COMMAND...
  local label=$1 setup=$2 wall peak walls=() peaks=()
  shift 2
  for _ in $(seq 1 "$rounds"); do
    eval "$setup"
    /usr/bin/time -v -o "$out/time.txt" "$@" >/dev/null 2>"$out/err.txt" || true
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$out/time.txt")
    peak=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$out/time.txt")
    walls+=("$wall")
    peaks+=("$peak")
  done
  wall=$(printf '%s\n' "${walls[@]}" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  peak=$(printf '%s\n' "${peaks[@]}" | sort -n | tail -n 1)
  printf '%-46s %10.3f %10d\n' "$label" "$wall" "$peak"
}

folder=$out/folder
printf '%-46s %10s %10s\n' "run" "wall (s)" "peak (KB)"
for mb in $sizes; do
  make_journal "$out/journal-$mb.pristine" "$mb" 0
  setup="rm -rf '$folder'; mkdir '$folder'; for i in 1 2 3; do printf x >'$folder/0\$i - Song \$i.mp3'; done; cp '$out/journal-$mb.pristine' '$folder/.korvane-journal'"
  measure "3 songs, a journal of $mb MB of older runs" "$setup" "$korvane" -q "$folder"
done
big=${sizes##* }
make_journal "$out/journal-one-run.pristine" "$big" 1
setup="rm -rf '$folder'; mkdir '$folder'; cp '$out/journal-one-run.pristine' '$folder/.korvane-journal'"
measure "--undo -n of one run of $big MB" "$setup" "$korvane" -q --undo -n "$folder"
measure "--undo of one run of $big MB" "$setup" "$korvane" -q --undo "$folder"
# A journal of that size without a run's own line (a stranger's): given up at once.
awk -v mb="$big" -v header="$header" 'BEGIN { print header; n = mb * 1048576 / 64
  for (k = 0; k < n; k++) printf "rename\t%06d Song that no run recorded.mp3\t%06d Song.mp3\n", k, k }' >"$out/journal-no-run.pristine"
setup="rm -rf '$folder'; mkdir '$folder'; cp '$out/journal-no-run.pristine' '$folder/.korvane-journal'"
measure "--undo -n, $big MB and no run" "$setup" "$korvane" -q --undo -n "$folder"
measure "--undo, $big MB and no run" "$setup" "$korvane" -q --undo "$folder"
echo "goals: a plain run under 1 s and 16384 KB whatever the journal's size; the undo and its preview under"
echo "16384 KB; a journal without a run given up under 1 s"
