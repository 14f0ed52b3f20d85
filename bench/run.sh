#!/usr/bin/env bash
# The benchmark: builds the program and the comparison programs, makes the folders, runs every
# program several times in alternation after a warm-up, and prints the medians, the ratios
# against the goals, the peak memory of each run and the size of korvane.exe.
#
#   bench/run.sh [--rounds N] [--wine-rounds N] [--files N] [--scale-files N] [--scale-rounds N]
#                [--walk-rounds N] [--no-wine] [--only rename|tags|scale|walk|wine]
#
# Installs what it needs when it is missing (as root). Everything it builds and makes goes
# under build/bench/.
set -euo pipefail

rounds=21
wine_rounds=3
files=10000
scale_files=100000
scale_rounds=3
walk_rounds=5
wine=1
only=""
while [ $# -gt 0 ]; do
  case $1 in
  --rounds) rounds=$2; shift 2 ;;
  --wine-rounds) wine_rounds=$2; shift 2 ;;
  --files) files=$2; shift 2 ;;
  --scale-files) scale_files=$2; shift 2 ;;
  --scale-rounds) scale_rounds=$2; shift 2 ;;
  --walk-rounds) walk_rounds=$2; shift 2 ;;
  --no-wine) wine=0; shift ;;
  --only) only=$2; shift 2 ;;
  -h | --help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "run.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench=$here/bench
out=$here/build/bench
work=$out/work
results=$out/results
log=$out/log
mkdir -p "$out" "$work" "$log"
rm -rf "$results"
mkdir -p "$results"
note() { printf 'bench: %s\n' "$*" >&2; }

# ---- what the benchmark needs ----
need_packages() {  # need_packages PACKAGE...: installs the missing ones
  bash "$here/scripts/install-deps.sh" "$@" >"$log/apt.log" 2>&1 || { cat "$log/apt.log" >&2; exit 1; }
}
need_packages libtag1-dev pkg-config time binutils-mingw-w64-i686

fixtures=$here/tests/fixtures
fixture_count=$("$bench/make-folder.sh" count "$fixtures")
if [ "$fixture_count" -eq 0 ]; then
  need_packages ffmpeg
fi

# ---- building ----
note "building"
cmake -S "$bench" -B "$out/tools" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$log/tools.log" 2>&1
cmake --build "$out/tools" -j4 >>"$log/tools.log" 2>&1 || { cat "$log/tools.log" >&2; exit 1; }
(cd "$here" && cmake --preset native -B "$out/native" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF) >"$log/native.log" 2>&1
cmake --build "$out/native" -j4 >>"$log/native.log" 2>&1 || { cat "$log/native.log" >&2; exit 1; }
korvane=$out/native/korvane
floor=$out/tools/floor
tree_floor=$out/tools/tree_floor
tags_floor=$out/tools/tags_floor
taglib=$out/tools/taglib_rename
stopwatch=$out/tools/stopwatch

exe=""
console_exe=""
if [ $wine -eq 1 ]; then
  (cd "$here" && cmake --preset windows -B "$out/windows" -DBUILD_TESTING=OFF) >"$log/windows.log" 2>&1
  # The program and the console runner of bench/win-console.cpp (the window's run without its pane).
  cmake --build "$out/windows" -j4 --target korvane korvane_bench_console >>"$log/windows.log" 2>&1 ||
    { cat "$log/windows.log" >&2; exit 1; }
  exe=$out/windows/korvane.exe
  console_exe=$out/windows/korvane_bench_console.exe
fi

# ---- folders ----
note "making the folders ($files files each)"
"$bench/make-folder.sh" names "$files" "$work/names.pristine"
if [ "$fixture_count" -gt 0 ]; then
  tag_source=$fixtures
  tag_source_text="copies of the $fixture_count music files under tests/fixtures/"
else
  tag_source=$out/dev-fixtures
  rm -rf "$tag_source"
  "$bench/make-dev-fixtures.sh" "$tag_source"
  tag_source_text="copies of files made here with ffmpeg (tests/fixtures/ holds no music files yet)"
fi
"$bench/make-folder.sh" copies "$files" "$work/tags.pristine" "$tag_source"
wanted() { [ -z "$only" ] || [ "$only" = "$1" ]; }
if wanted scale; then
  note "making the scale folders ($scale_files files each)"
  "$bench/make-folder.sh" names "$scale_files" "$work/names-scale.pristine"
  "$bench/make-folder.sh" copies "$scale_files" "$work/tags-scale.pristine" "$tag_source"
fi

# The walk's trees: 1,000 album folders of 30 files; for the memory rows the same with one more
# album of 3,000 files, and 2,000 albums with that album. The walk group runs on the work folder
# (ext4 here, where every folder's sync costs a commit of the file system's journal) and again on
# a tmpfs (/dev/shm), where a sync costs next to nothing: the program's own work.
declare -A kind_dir
shm=/dev/shm/korvane-bench
if wanted walk; then
  note "making the walk's trees"
  "$bench/make-folder.sh" tree 1000 30 "$work/tree.pristine"
  "$bench/make-folder.sh" tree 1000 30 "$work/tree-big.pristine" 3000
  "$bench/make-folder.sh" tree 2000 30 "$work/tree-bigger.pristine" 3000
  "$bench/make-folder.sh" names 3000 "$work/album.pristine"
  if [ -d /dev/shm ]; then
    rm -rf "$shm"
    mkdir -p "$shm"
    cp -a "$work/tree.pristine" "$shm/tree-shm.pristine"
    kind_dir[tree-shm]=$shm
  fi
fi

# A fresh copy of a pristine folder for every run: hard links, so that the copy is quick and
# a run's renames leave the pristine folder as it was.
fresh() {  # fresh KIND: prints the path of a fresh copy of KIND.pristine
  local base=${kind_dir[$1]:-$work}
  rm -rf "$base/$1.run"
  cp -al "$base/$1.pristine" "$base/$1.run"
  sync
  printf '%s' "$base/$1.run"
}

# ---- Wine and a display for the window ----
# The project's display: Xvfb, and one wineserver of the display's own prefix for every run.
display=$here/tests/ui/display.sh
display_state=$out/display
cleanup() {
  if [ $wine -eq 1 ]; then bash "$display" stop "$display_state"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM
wine_path() { printf 'Z:%s' "${1//\//\\}"; }
if [ $wine -eq 1 ]; then
  bash "$display" start "$display_state" >"$log/display.log" 2>&1 || { cat "$log/display.log" >&2; exit 1; }
  eval "$(bash "$display" env "$display_state")"
  mkdir -p "$work/empty.pristine"  # the folder of the runs that measure Wine at rest
fi

# ---- one measured run ----
# run ID KIND COMMAND...: runs COMMAND on a fresh copy of folder KIND, whose path replaces the
# word FOLDER (or WINFOLDER, the same as Wine names it) among the arguments. The wall time
# goes to results/ID.times, the peak resident size to results/ID.memory, the count of files
# the run left with their old name to results/ID.unchanged.
run() {
  local id=$1 kind=$2
  shift 2
  local folder args=() a
  folder=$(fresh "$kind")
  for a in "$@"; do
    case $a in
    FOLDER) args+=("$folder") ;;
    WINFOLDER) args+=("$(wine_path "$folder")") ;;
    *) args+=("$a") ;;
    esac
  done
  "$stopwatch" "$results/$id.times" /usr/bin/time -v -o "$results/$id.time-v" "${args[@]}" \
    >/dev/null 2>>"$log/$id.stderr" </dev/null
  awk -F': ' '/Maximum resident set size/ { print $2 }' "$results/$id.time-v" >>"$results/$id.memory"
  comm -12 <(cd "${kind_dir[$kind]:-$work}/$kind.pristine" && find . -type f | sort) <(cd "$folder" && find . -type f | sort) |
    wc -l >>"$results/$id.unchanged"
}

# group KIND ROUNDS ID...: a warm-up run of each, then ROUNDS rounds in which every program runs
# once, the order turned by one place each round. The warm-up's numbers are dropped. With
# warm_up=0 the rounds start at once (the Wine group, whose runs take minutes, is warmed by the
# runs over the empty folder before it).
warm_up=1
group() {
  local kind=$1 count=$2
  shift 2
  local ids=("$@") n=$# r i id
  if [ $warm_up -eq 1 ]; then
    for id in "${ids[@]}"; do
      run "$id" "$kind" ${commands[$id]}
      rm -f "$results/$id.times" "$results/$id.memory" "$results/$id.unchanged"
    done
  fi
  for ((r = 0; r < count; r++)); do
    for ((i = 0; i < n; i++)); do
      id=${ids[(r + i) % n]}
      run "$id" "$kind" ${commands[$id]}
    done
  done
}

declare -A commands labels
# The goal rows run without the journal (--no-journal), so that they set the same work against
# the floor; the journal's own cost is the row of the run with it.
commands[floor-names]="$floor FOLDER"
labels[floor-names]="rename floor (list, renameat2)"
commands[korvane-names]="$korvane --quiet --no-journal FOLDER"
labels[korvane-names]="korvane --quiet --no-journal"
commands[journal-names]="$korvane --quiet FOLDER"
labels[journal-names]="korvane --quiet (journal on)"
commands[tags-floor-tags]="$tags_floor FOLDER"
labels[tags-floor-tags]="tags floor (+open, 4 KB read)"
commands[floor-tags]="$floor FOLDER"
labels[floor-tags]="rename floor (list, renameat2)"
commands[taglib-tags]="$taglib FOLDER"
labels[taglib-tags]="TagLib (Title, Artist, rename)"
commands[korvane-tags]="$korvane --quiet --no-journal --tags --artist FOLDER"
labels[korvane-tags]="korvane --tags --artist"
for id in floor-names korvane-names journal-names tags-floor-tags korvane-tags; do
  commands[$id-scale]=${commands[$id]}
  labels[$id-scale]=${labels[$id]}
done
commands[floor-tree]="$tree_floor FOLDER"
labels[floor-tree]="rename floor, folder by folder"
commands[korvane-tree]="$korvane --quiet --no-journal -r FOLDER"
labels[korvane-tree]="korvane --quiet --no-journal -r"
commands[journal-tree]="$korvane --quiet -r FOLDER"
labels[journal-tree]="korvane --quiet -r (journal on)"
for id in floor-tree korvane-tree journal-tree; do
  commands[${id%-tree}-tree-shm]=${commands[$id]}
  labels[${id%-tree}-tree-shm]=${labels[$id]}
done
commands[memory-album]="$korvane --quiet FOLDER"
labels[memory-album]="korvane --quiet, the album alone"
commands[memory-big]="$korvane --quiet -r FOLDER"
labels[memory-big]="korvane --quiet -r, 1,000 + album"
commands[memory-bigger]="$korvane --quiet -r FOLDER"
labels[memory-bigger]="korvane --quiet -r, 2,000 + album"
commands[console-wine]="timeout 1800 $here/scripts/wine-run $console_exe WINFOLDER"
labels[console-wine]="console runner under Wine"
commands[window-wine]="timeout 1800 $here/scripts/wine-run $exe WINFOLDER"
labels[window-wine]="korvane.exe FOLDER (window)"
commands[console-empty]=${commands[console-wine]}
labels[console-empty]="console runner, empty folder"
commands[window-empty]=${commands[window-wine]}
labels[window-empty]="korvane.exe, empty folder"

if wanted rename; then
  note "rename mode: $rounds rounds"
  group names "$rounds" floor-names korvane-names journal-names
fi
if wanted tags; then
  note "tags mode: $rounds rounds"
  group tags "$rounds" tags-floor-tags floor-tags taglib-tags korvane-tags
fi
if wanted scale; then
  note "scale: $scale_rounds rounds over $scale_files files"
  group names-scale "$scale_rounds" floor-names-scale korvane-names-scale journal-names-scale
  group tags-scale "$scale_rounds" tags-floor-tags-scale korvane-tags-scale
fi
if wanted walk; then
  note "walk: $walk_rounds rounds over 1,000 folders of 30 files"
  group tree "$walk_rounds" floor-tree korvane-tree journal-tree
  [ -z "${kind_dir[tree-shm]:-}" ] || group tree-shm "$walk_rounds" floor-tree-shm korvane-tree-shm journal-tree-shm
  group album "$walk_rounds" memory-album
  group tree-big "$walk_rounds" memory-big
  group tree-bigger "$walk_rounds" memory-bigger
  rm -rf "$shm"
fi
if [ $wine -eq 1 ] && wanted wine; then
  wine_ids=(console-wine window-wine)
  # The same programs over an empty folder: what Wine itself holds, for the memory rows; these
  # runs are also the warm-up of the group.
  group empty 1 "${wine_ids[@]/%-wine/-empty}"
  note "under Wine: $wine_rounds rounds of ${wine_ids[*]} (minutes a run)"
  warm_up=0
  group names "$wine_rounds" "${wine_ids[@]}"
  warm_up=1
fi

# ---- the table ----
median() {  # median FILE: the median of the first column, in milliseconds
  sort -n "$1" | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1e6 }'
}
largest() { sort -n "$1" | tail -1; }
statuses() { awk '{ print $2 }' "$1" | sort -u | paste -sd/; }

goal_text() {  # goal_text RATIO LIMIT
  awk -v r="$1" -v g="$2" 'BEGIN { printf "%s (goal <= %.2fx)", (r <= g ? "met" : "MISSED"), g }'
}

per_file() {  # per_file ID COUNT: the median time per file, in microseconds
  awk -v m="$(median "$results/$1.times")" -v n="$2" 'BEGIN { printf "%.1f", m * 1000 / n }'
}
row() {  # row ID BASE-ID GOAL COUNT
  local id=$1 base=$2 goal=$3 count=$4 m b ratio verdict=""
  [ -f "$results/$id.times" ] || return 0
  m=$(median "$results/$id.times")
  b=$(median "$results/$base.times")
  ratio=$(awk -v m="$m" -v b="$b" 'BEGIN { printf "%.2f", m / b }')
  [ -n "$goal" ] && verdict=$(goal_text "$ratio" "$goal")
  printf '  %-34s %10s %7s %7sx %9s %6s %8s  %s\n' "${labels[$id]}" "$m" "$(per_file "$id" "$count")" "$ratio" \
    "$(largest "$results/$id.memory")" "$(statuses "$results/$id.times")" \
    "$(largest "$results/$id.unchanged")" "$verdict"
}
header() {
  printf '\n%s\n' "$1"
  printf '  %-34s %10s %7s %8s %9s %6s %8s  %s\n' "program" "median ms" "us/file" "ratio" "peak KB" "exit" "kept" "goal"
}

{
  printf 'Korvane benchmark, %s, %s\n' "$(date -u '+%Y-%m-%d %H:%M UTC')" "$(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo '?')"
  printf 'medians of %d alternating runs after a warm-up (Wine: %d, scale: %d); %d files a folder;\n' \
    "$rounds" "$wine_rounds" "$scale_rounds" "$files"
  printf 'ratio: against the row named in the goal, else the first row of the group; peak KB: largest\n'
  printf 'maximum resident set size (/usr/bin/time -v); exit: exit codes seen; kept: files left under\n'
  printf 'their old name (a rename that found its new name taken, or a name equal to the old one)\n'

  wanted rename && header "rename mode: $files empty files, every extension, a third with an old prefix"
  row floor-names floor-names "" "$files"
  row korvane-names floor-names 1.10 "$files"
  row journal-names korvane-names 1.15 "$files"
  wanted rename && printf '  (the journal row against the run without it: what the journal costs)\n'

  wanted tags && header "tags mode: $files files, $tag_source_text"
  row tags-floor-tags tags-floor-tags "" "$files"
  row floor-tags tags-floor-tags "" "$files"
  row taglib-tags tags-floor-tags "" "$files"
  row korvane-tags tags-floor-tags 1.15 "$files"

  if wanted scale; then
    header "scale: $scale_files files in one folder (the same kinds of folder)"
    row floor-names-scale floor-names-scale "" "$scale_files"
    row korvane-names-scale floor-names-scale 1.10 "$scale_files"
    row journal-names-scale korvane-names-scale 1.15 "$scale_files"
    row tags-floor-tags-scale tags-floor-tags-scale "" "$scale_files"
    row korvane-tags-scale tags-floor-tags-scale 1.15 "$scale_files"
    if [ -f "$results/korvane-names.times" ] && [ -f "$results/korvane-names-scale.times" ]; then
      printf '  time per file, %s files against %s (1.00: flat; the floors show what the file system adds):\n' \
        "$scale_files" "$files"
      for id in floor-names korvane-names journal-names tags-floor-tags korvane-tags; do
        [ -f "$results/$id.times" ] && [ -f "$results/$id-scale.times" ] || continue
        printf '    %-34s %6s us -> %6s us  %sx\n' "${labels[$id]}" "$(per_file "$id" "$files")" \
          "$(per_file "$id-scale" "$scale_files")" \
          "$(awk -v a="$(per_file "$id" "$files")" -v b="$(per_file "$id-scale" "$scale_files")" 'BEGIN { printf "%.2f", b / a }')"
      done
    fi
  fi

  if wanted walk; then
    header "walk: 1,000 album folders of 30 files under 50 artist folders (1,051 folders), on $(df --output=fstype "$work" | tail -1)"
    row floor-tree floor-tree "" 30000
    row korvane-tree floor-tree 1.15 30000
    row journal-tree floor-tree 1.15 30000
    row journal-tree korvane-tree "" 30000
    printf '  (the last row against the walk without the journal: what the journal costs)\n'
    if [ -f "$results/floor-tree-shm.times" ]; then
      header "walk: the same tree on a tmpfs (/dev/shm): the program's own work, a sync next to nothing"
      row floor-tree-shm floor-tree-shm "" 30000
      row korvane-tree-shm floor-tree-shm 1.15 30000
      row journal-tree-shm floor-tree-shm 1.15 30000
    fi
    header "walk: peak memory, bounded by the largest folder (an album of 3,000 files), not by the tree"
    row memory-album memory-album "" 3000
    row memory-big memory-album "" 33000
    row memory-bigger memory-album "" 63000
    big=$(largest "$results/memory-big.memory")
    bigger=$(largest "$results/memory-bigger.memory")
    printf '  %-46s %7s KB  %s\n' "peak memory, 2,000 albums against 1,000" "$bigger" \
      "$(awk -v a="$big" -v b="$bigger" 'BEGIN { printf "%.2fx of %s KB: %s (goal <= 1.05x)", b / a, a, (b <= 1.05 * a ? "met" : "MISSED") }')"
  fi

  if [ $wine -eq 1 ] && wanted wine; then
    header "under Wine (scripts/wine-run, Xvfb): rename mode on the $files-file folder"
    row console-wine console-wine "" "$files"
    row window-wine console-wine 2.0 "$files"
    printf '  (the console runner is bench/win-console.cpp: the same core and run, report to stdout)\n'
  fi

  printf '\nlimits\n'
  for id in korvane-names journal-names korvane-tags; do
    [ -f "$results/$id.memory" ] || continue
    kb=$(largest "$results/$id.memory")
    printf '  %-46s %7s KB  %s\n' "peak memory, ${labels[$id]}" "$kb" \
      "$(awk -v k="$kb" 'BEGIN { print (k <= 10240 ? "met" : "MISSED") " (goal <= 10240 KB)" }')"
  done
  for id in console-wine window-wine; do
    [ -f "$results/$id.memory" ] || continue
    empty=${id%-wine}-empty
    kb=$(largest "$results/$id.memory")
    base=$(largest "$results/$empty.memory")
    printf '  %-46s %7s KB  (%s KB over an empty folder: %s KB is Wine and the program at rest)\n' \
      "peak memory, ${labels[$id]}" "$kb" "$((kb - base))" "$base"
  done
  if [ $wine -eq 1 ]; then
    size=$(stat -c %s "$exe")
    printf '  %-46s %7s KB  %s\n' "size of korvane.exe" "$(awk -v s="$size" 'BEGIN { printf "%.1f", s / 1024 }')" \
      "$(awk -v s="$size" 'BEGIN { print (s <= 307200 ? "met" : "MISSED") " (goal <= 300 KB)" }')"
    dlls=$(i686-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print $3 }' | sort -u | paste -sd' ')
    runtime=$(printf '%s\n' $dlls | grep -iE '^(libstdc|libgcc|libwinpthread|msvcp|vcruntime)' || true)
    stripped=$out/korvane-stripped.exe
    i686-w64-mingw32-strip -o "$stripped" "$exe"
    printf '  %-46s %7s KB  (what -s at link time would leave)\n' "size of korvane.exe, stripped copy" \
      "$(awk -v s="$(stat -c %s "$stripped")" 'BEGIN { printf "%.1f", s / 1024 }')"
    printf '  %-46s %s\n' "korvane.exe imports" "$dlls"
    printf '  %-46s %s\n' "self-contained" "$([ -z "$runtime" ] && echo "yes (system DLLs only)" || echo "NO: $runtime")"
  fi
} | tee "$out/table.txt"
