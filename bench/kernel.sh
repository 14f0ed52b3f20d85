#!/usr/bin/env bash
# The benchmark on the Linux kernel's own FAT drivers: in a guest of the kernel stand
# (tests/kernel/), over a folder of songs on a disk mounted as a desktop mounts a stick, the
# console run against the rename floor and --reorder against the reorder floor, for two builds
# of the program (A: the one to compare against, B: the new one). Times are taken inside the
# guest; every ratio sets two programs of the same guest against each other.
#
#   bench/kernel.sh [--a KORVANE] [--b KORVANE] [--rounds N] [--songs N] [--albums N] [--types "FAT32 exFAT"]
#   bench/kernel.sh --table [--types ...]     the table again, from the last run's results
#
# Defaults: A and B the tree's own build (preset native, Release, into build/bench/native),
# 5 rounds, 1,500 songs, FAT32 and exFAT (a guest each, side by side). Installs what it needs
# when it is missing (as root). The table goes to build/bench/kernel/table.txt; a guest's
# console (with each run's start) to build/bench/kernel/log/TYPE.console. After the rounds one
# more run of each build's run and --reorder counts its syncs (syncfs, fsync, fdatasync) with
# strace, untimed, and so does one walk (-r) of each build over a tree of --albums albums of 10
# songs (a cover and a Bonus/ of three songs each, tests/kernel/songs.sh tree).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
a="" b="" rounds=5 songs=1500 albums=20 types="FAT32 exFAT" table_only=0
while [ $# -gt 0 ]; do
  case $1 in
  --a) a=$(realpath "$2"); shift 2 ;;
  --b) b=$(realpath "$2"); shift 2 ;;
  --rounds) rounds=$2; shift 2 ;;
  --songs) songs=$2; shift 2 ;;
  --albums) albums=$2; shift 2 ;;
  --types) types=$2; shift 2 ;;
  --table) table_only=1; shift ;;
  -h | --help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "kernel.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

out=$here/build/bench/kernel
log=$out/log
stand=$here/tests/kernel/stand.sh
volume=$here/tests/fat/fat-volume.sh
mkdir -p "$out" "$log"
note() { printf 'bench: %s\n' "$*" >&2; }

build() {
  bash "$here/scripts/install-deps.sh" libtag1-dev pkg-config >"$log/apt.log" 2>&1 || { cat "$log/apt.log" >&2; exit 1; }
  note "building"
  cmake -S "$here/bench" -B "$here/build/bench/tools" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$log/tools.log" 2>&1
  cmake --build "$here/build/bench/tools" -j4 --target floor reorder_floor stopwatch >>"$log/tools.log" 2>&1 ||
    { cat "$log/tools.log" >&2; exit 1; }
  if [ -z "$a" ] || [ -z "$b" ]; then
    (cd "$here" && cmake --preset native -B build/bench/native -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF) >"$log/native.log" 2>&1
    cmake --build "$here/build/bench/native" -j4 --target korvane >>"$log/native.log" 2>&1 || { cat "$log/native.log" >&2; exit 1; }
    a=${a:-$here/build/bench/native/korvane}
    b=${b:-$here/build/bench/native/korvane}
  fi
  local status=0
  bash "$stand" setup || status=$?
  [ "$status" -eq 0 ] || { echo "kernel.sh: the kernel stand cannot run here" >&2; exit "$status"; }
}

# The programs, by id: what the guest runs over the folder (FOLDER), one group after the other.
declare -A commands labels
commands[floor]="bin/floor FOLDER"
labels[floor]="rename floor (list, renameat2)"
commands[a-run]="bin/a --quiet FOLDER"
labels[a-run]="A: korvane --quiet"
commands[b-run]="bin/b --quiet FOLDER"
labels[b-run]="B: korvane --quiet"
commands[reorder-floor]="bin/reorder_floor FOLDER"
labels[reorder-floor]="reorder floor (out and back)"
commands[a-reorder]="bin/a --quiet --reorder FOLDER"
labels[a-reorder]="A: korvane --quiet --reorder"
commands[b-reorder]="bin/b --quiet --reorder FOLDER"
labels[b-reorder]="B: korvane --quiet --reorder"
groups=("floor a-run b-run" "reorder-floor a-reorder b-reorder")

# The guest of one type: the songs written once to the second disk (without vfat's flush, as a
# fill only); then for every measured run the first disk becomes a copy of it, the caches are
# dropped, the disk is mounted as a desktop mounts a stick, the program runs under the
# stopwatch with its report thrown away, and the disk is unmounted. Each group runs in rounds
# of one run a program, the order turned by one place each round, after a warm-up of each.
guest() {
  local type=$1 job=$out/$1 fs options ids group i r n id
  if [ "$type" = exFAT ]; then fs=exfat options=iocharset=utf8,errors=remount-ro; else fs=vfat options=utf8,shortname=mixed,flush; fi
  rm -rf "$job" "$out/$type-"*.img
  mkdir -p "$job/bin"
  cp "$a" "$job/bin/a"
  cp "$b" "$job/bin/b"
  cp "$here/build/bench/tools/floor" "$here/build/bench/tools/reorder_floor" "$here/build/bench/tools/stopwatch" "$job/bin/"
  cp "$(command -v strace)" "$job/bin/strace"
  cp "$here/tests/kernel/songs.sh" "$job/"
  "$volume" make "$out/$type-pristine.img" 64 "$type"
  "$volume" make "$out/$type-work.img" 64 "$type"
  {
    echo "set -eu"
    echo "echo 7 >/proc/sys/kernel/printk  # a hung task's stack, should one hang, on the console"
    echo "mkdir -p /mnt/stick"
    echo "mount -t $fs -o ${options%,flush} /dev/vdb /mnt/stick"
    echo "bash songs.sh fill /mnt/stick/Music $songs"
    echo "bash songs.sh tree /mnt/stick/Tree $albums 10"
    echo "umount /mnt/stick"
    echo "measure() {  # measure ID COMMAND...: one run on a fresh copy of the songs"
    echo "  local id=\$1; shift"
    echo "  dd if=/dev/vdb of=/dev/vda bs=1M status=none; sync; echo 3 >/proc/sys/vm/drop_caches"
    echo "  mount -t $fs -o $options /dev/vda /mnt/stick"
    echo "  echo \"bench: \$id at \$(cut -d' ' -f1 /proc/uptime) s\""
    echo "  bin/stopwatch /out/\$id.times \"\$@\" >/dev/null 2>>/out/\$id.stderr"
    echo "  umount /mnt/stick"
    echo "}"
    echo "count() {  # count ID COMMAND...: the syncs of one run, untimed"
    echo "  local id=\$1; shift"
    echo "  dd if=/dev/vdb of=/dev/vda bs=1M status=none; sync; echo 3 >/proc/sys/vm/drop_caches"
    echo "  mount -t $fs -o $options /dev/vda /mnt/stick"
    echo "  bin/strace -f -c -e trace=syncfs,fsync,fdatasync -o /out/\$id.syncs \"\$@\" >/dev/null 2>&1 || true"
    echo "  umount /mnt/stick"
    echo "}"
    for group in "${groups[@]}"; do
      read -r -a ids <<<"$group"
      n=${#ids[@]}
      for id in "${ids[@]}"; do
        echo "measure warm-$id ${commands[$id]//FOLDER//mnt/stick/Music}"
      done
      for ((r = 0; r < rounds; r++)); do
        for ((i = 0; i < n; i++)); do
          id=${ids[(r + i) % n]}
          echo "measure $id ${commands[$id]//FOLDER//mnt/stick/Music}"
        done
      done
    done
    for id in a-run b-run a-reorder b-reorder; do
      echo "count $id ${commands[$id]//FOLDER//mnt/stick/Music}"
    done
    echo "count a-walk bin/a --quiet -r /mnt/stick/Tree"
    echo "count b-walk bin/b --quiet -r /mnt/stick/Tree"
    echo 'echo "bench: done"'
  } >"$job/run"
  printf '%s\n%s\n' "$a" "$b" >"$job/programs"
  echo "$songs" >"$job/songs"
  echo "$albums" >"$out/$type/albums"
  bash "$stand" start "$job" --disk "$out/$type-work.img" --disk "$out/$type-pristine.img"
  # A task the guest's kernel reports as hung, or a console silent for a quarter of an hour,
  # ends the guest.
  local console=$job/.boot/console.log
  while bash "$stand" running "$job"; do
    if grep -q 'blocked for more than' "$console" 2>/dev/null; then
      sleep 5
      bash "$stand" cut "$job"
      echo "kernel.sh: a task hung in the $type guest:" >&2
      grep -v drop_caches "$console" | tail -n 40 >&2
    elif [ -n "$(find "$console" -mmin +15 2>/dev/null)" ]; then
      bash "$stand" cut "$job"
      echo "kernel.sh: the $type guest went silent" >&2
    fi
    sleep 5
  done
  bash "$stand" wait "$job" >"$log/$type.console" 2>&1 ||
    { tail -n 30 "$log/$type.console" >&2; echo "kernel.sh: the $type guest failed" >&2; return 1; }
  rm -f "$out/$type-"*.img
}

median() {  # median FILE: the median of the first column, in milliseconds
  sort -n "$1" | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.0f", m / 1e6 }'
}
statuses() { awk '{ print $2 }' "$1" | sort -u | paste -sd/; }
# syncs FILE: the calls strace -c counted, "syncfs N fsync N ..."; "-" where none were counted.
syncs() {
  [ -f "$1" ] || { echo -; return; }
  awk '$NF ~ /^(syncfs|fsync|fdatasync)$/ { printf "%s%s %s", sep, $NF, $4; sep = ", " }' "$1"
}
# paired FILE BASE-FILE: the median of the ratios of runs made in the same round, which stands
# against the machine's drift better than the ratio of two medians.
paired() {
  paste -d' ' "$1" "$2" | awk '{ print $1 / $3 }' | sort -g |
    awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.2f", m }'
}
goal_text() {  # goal_text RATIO LIMIT
  awk -v r="$1" -v g="$2" 'BEGIN { printf "%s (goal <= %.2fx)", (r <= g ? "met" : "MISSED"), g }'
}

failed=0
if [ "$table_only" -eq 0 ]; then
  build
  note "$rounds rounds over $songs songs on $types (a quarter of an hour a type under TCG)"
  pids=()
  for type in $types; do guest "$type" & pids+=($!); done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
fi

{
  printf 'Korvane on the kernel'"'"'s drivers, %s, %s\n' "$(date -u '+%Y-%m-%d %H:%M UTC')" "$(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo '?')"
  printf 'medians of alternating runs after a warm-up, times taken in the guest (qemu TCG); ratio: the\n'
  printf 'median of the ratios of runs of the same round; both floors: the two floors of a round summed\n'
  printf 'vfat mounted utf8,shortname=mixed,flush; exfat iocharset=utf8,errors=remount-ro\n'
  for type in $types; do
    r=$out/$type/.boot/out
    if [ ! -f "$r/b-reorder.times" ]; then
      printf '\n%s: no results\n' "$type"
      continue
    fi
    printf '\n%s: %s runs a program, %s songs\n' "$type" "$(wc -l <"$r/floor.times")" "$(cat "$out/$type/songs")"
    printf '  A: %s\n  B: %s\n' "$(sed -n 1p "$out/$type/programs")" "$(sed -n 2p "$out/$type/programs")"
    printf '  %-34s %10s %8s %6s  %s\n' "program" "median ms" "ratio" "exit" "against; syncs of one run"
    for id in floor a-run b-run reorder-floor a-reorder b-reorder; do
      case $id in
        floor | reorder-floor) base=$id against="" ;;
        a-run) base=floor against="the rename floor" ;;
        b-run) base=floor against="the rename floor" ;;
        a-reorder | b-reorder) base=reorder-floor against="the reorder floor" ;;
      esac
      printf '  %-34s %10s %7sx %6s  %s%s\n' "${labels[$id]}" "$(median "$r/$id.times")" \
        "$(paired "$r/$id.times" "$r/$base.times")" "$(statuses "$r/$id.times")" "$against" \
        "$([ -z "$against" ] || echo "; $(syncs "$r/$id.syncs")")"
    done
    printf '  %-34s %10s %8s %6s  %s\n' "A: korvane --quiet -r ($(cat "$out/$type/albums") albums)" "" "" "" "syncs of one walk: $(syncs "$r/a-walk.syncs")"
    printf '  %-34s %10s %8s %6s  %s\n' "B: korvane --quiet -r" "" "" "" "syncs of one walk: $(syncs "$r/b-walk.syncs")"
    # --reorder renames every file and then writes the new order: its floor is the sum of the
    # two, taken round by round like every other ratio.
    paste -d' ' "$r/floor.times" "$r/reorder-floor.times" | awk '{ printf "%.0f 0\n", $1 + $3 }' >"$r/both-floors.times"
    printf '  %-34s %10s\n' "rename floor + reorder floor" "$(median "$r/both-floors.times")"
    for v in a b; do
      printf '  %-34s %10s %7sx\n' "${v^^} --reorder against both floors" "" "$(paired "$r/$v-reorder.times" "$r/both-floors.times")"
    done
    printf '  goals:\n'
    goal_ratio=$(paired "$r/b-run.times" "$r/a-run.times")
    printf '    %-44s %6sx  %s\n' "B's run against A's run" "$goal_ratio" "$(goal_text "$goal_ratio" 1.5)"
    goal_ratio=$(paired "$r/b-reorder.times" "$r/both-floors.times")
    printf '    %-44s %6sx  %s\n' "B's --reorder against both floors" "$goal_ratio" "$(goal_text "$goal_ratio" 1.3)"
  done
} | tee "$out/table.txt"
exit "$failed"
