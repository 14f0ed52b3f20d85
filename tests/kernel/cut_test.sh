#!/usr/bin/env bash
# The stick pulled: a guest of the kernel stand killed (kill -9 of qemu) during a run over a
# folder of songs, during --reorder, during --undo, and right after a run says it is done. After
# each cut the image is checked on this machine and in a new boot:
#  - fsck finds nothing but the marks of a volume that was not unmounted;
#  - every song is there once with its content, under its old name or its new one; where the
#    program had said it was done, every change is there (after --reorder, the new order too);
#  - --undo, given until nothing is left to undo, puts back every name and time exactly, and
#    after a reorder the old entry order; the volume is clean after that boot.
#
#   cut_test.sh TYPE KORVANE [SONGS]     TYPE: FAT16, FAT32 or exFAT; SONGS: default 1500
#
# KERNEL_CUT_JOBS cuts (default 6, all) run at once, each in guests of its own; KEEP=1 keeps the
# work folder. Exit 77: the stand cannot run here.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
volume=$here/../fat/fat-volume.sh
stand=$here/stand.sh
type=$1
korvane=$2
songs=${3:-1500}
jobs=${KERNEL_CUT_JOBS:-6}
case $type in FAT16 | FAT32 | exFAT) ;; *) echo "TYPE must be FAT16, FAT32 or exFAT: $type" >&2; exit 2 ;; esac
readonly image_mb=128
# The cuts, each "OPERATION FRACTION": the moment of the cut as a fraction of the time the
# operation took where no cut stopped it; "done": as soon as the run prints its summary.
readonly cuts=("run 0.25" "run 0.7" "reorder 0.3" "reorder 0.8" "undo 0.5" "done 0")

work=$(mktemp -d "${TMPDIR:-/tmp}/kernel-cut-$type.XXXXXXXX")
cleanup() {
  local folder
  for folder in "$work"/*/; do [ ! -f "$folder/run" ] || bash "$stand" cut "$folder" 2>/dev/null || true; done
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
status=0
bash "$stand" setup || status=$?
[ "$status" -eq 0 ] || exit "$status"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if [ "$type" = exFAT ]; then
  fs=exfat options=iocharset=utf8,errors=remount-ro
else
  fs=vfat options=utf8,shortname=mixed,flush
fi

# job NAME: a new job folder with the program, the songs script and the first lines of its run.
job() {
  local folder=$work/$1
  mkdir -p "$folder/bin"
  cp "$korvane" "$folder/bin/korvane"
  cp "$here/songs.sh" "$folder/songs.sh"
  cat >"$folder/run" <<EOF
set -u
stick=/mnt/stick music=/mnt/stick/Music
mkdir -p \$stick
# The desktop's mount, and a read-only one that changes no access time while the songs are read.
mount_stick() { mount -t $fs -o $options /dev/vda \$stick; }
mount_readonly() { mount -t $fs -o ro /dev/vda \$stick; }
EOF
  echo "$folder"
}

boot() {  # boot NAME IMAGE: the job NAME's guest on IMAGE, its console kept as NAME.console
  bash "$stand" boot "$work/$1" --disk "$2" >"$work/$1.console" 2>&1 ||
    { cat "$work/$1.console" >&2; echo "the guest $1 failed" >&2; exit 1; }
}

# The fill, without vfat's flush (which costs a tenth of a second a file): the songs written,
# the volume unmounted, the songs listed.
make_pristine() {
  local folder
  folder=$(job fill)
  "$volume" make "$work/pristine.img" "$image_mb" "$type"
  cat >>"$folder/run" <<EOF
mount -t $fs -o ${options%,flush} /dev/vda \$stick
bash songs.sh fill \$music $songs
umount \$stick
mount_readonly
bash songs.sh list \$music /out/original
umount \$stick
EOF
  boot fill "$work/pristine.img"
  cp "$folder/.boot/out/original.files" "$folder/.boot/out/original.order" "$work/"
}

# reference NAME ARGS...: the program over a copy of the pristine image, not cut: its time in
# NAME.milliseconds, the image left as NAME.img, its listing as NAME.files and NAME.order.
reference() {
  local name=$1 folder
  shift
  folder=$(job "$name")
  cp --sparse=always "$work/pristine.img" "$work/$name.img"
  cat >>"$folder/run" <<EOF
mount_stick
start=\$(date +%s%N)
/job/bin/korvane $* \$music >/tmp/report 2>&1
echo \$(( (\$(date +%s%N) - start) / 1000000 )) >/out/milliseconds
tail -n 2 /tmp/report
umount \$stick
mount_readonly
bash songs.sh list \$music /out/$name
umount \$stick
EOF
  boot "$name" "$work/$name.img"
  cp "$folder/.boot/out/$name.files" "$folder/.boot/out/$name.order" "$work/"
  cp "$folder/.boot/out/milliseconds" "$work/$name.milliseconds"
}

# wait_for_line FOLDER REGEX SECONDS: the guest's console polled until a line matches.
wait_for_line() {
  local console=$1/.boot/console.log hundredths=$(($3 * 100))
  until grep -q -E "$2" "$console" 2>/dev/null; do
    [ "$hundredths" -gt 0 ] || return 1
    sleep 0.01
    hundredths=$((hundredths - 1))
  done
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }
sleep_ms() { sleep "$(($1 / 1000)).$(printf '%03d' $(($1 % 1000)))"; }

# cut N OPERATION MILLISECONDS: a guest runs OPERATION on a copy of its base image and is cut
# MILLISECONDS after the program starts ("done": as soon as the run's summary shows); a new
# guest then lists what is there, undoes until nothing is left to undo, and lists again.
cut() {
  local n=$1 operation=$2 delay=$3 folder check base args started summary=
  case $operation in
    run | done) base=pristine args=-q ;;
    reorder) base=pristine args="-q --reorder" ;;
    undo) base=after-run args="-q --undo" ;;
  esac
  folder=$(job "cut-$n")
  cp --sparse=always "$work/$base.img" "$work/cut-$n.img"
  cat >>"$folder/run" <<EOF
mount_stick
echo "cut-test: go"
/job/bin/korvane $args \$music 2>&1 | grep --line-buffered -E '^(Processed|Undone|Brought back|korvane)'
echo "cut-test: finished"
sleep 3600
EOF
  bash "$stand" start "$folder" --disk "$work/cut-$n.img"
  if ! wait_for_line "$folder" '^cut-test: go' 120; then
    bash "$stand" cut "$folder"
    echo never >"$work/cut-$n.when"
    return
  fi
  started=$(now_ms)
  if [ "$operation" = done ]; then
    wait_for_line "$folder" '^Processed: ' 600 && summary=$(now_ms)
  else
    sleep_ms "$delay"
  fi
  local at
  at=$(now_ms)
  bash "$stand" cut "$folder"
  if [ -n "$summary" ]; then
    echo "$((at - started)) ms after the start, $((at - summary)) ms after the summary showed" >"$work/cut-$n.at"
  else
    echo "$((at - started)) ms after the start" >"$work/cut-$n.at"
  fi
  if grep -q '^cut-test: finished' "$folder/.boot/console.log"; then
    echo after >"$work/cut-$n.when"
  else
    echo inside >"$work/cut-$n.when"
  fi
  cp "$folder/.boot/console.log" "$work/cut-$n.console"
  "$volume" check --cut "$work/cut-$n.img" >"$work/cut-$n.fsck" 2>&1 || echo FAILED >>"$work/cut-$n.fsck"

  check=$(job "check-$n")
  cat >>"$check/run" <<EOF
mount_readonly
bash songs.sh list \$music /out/after-cut
umount \$stick
mount_stick
for undo in 1 2 3 4; do
  /job/bin/korvane -q --undo \$music >/out/undo-\$undo.out 2>/out/undo-\$undo.err || break
done
umount \$stick
mount_readonly
bash songs.sh list \$music /out/after-undo
umount \$stick
EOF
  boot "check-$n" "$work/cut-$n.img"
  # A volume that was dirty when mounted stays marked so after its unmount (the kernel leaves
  # the mark for fsck), so the same marks are allowed here, and nothing else.
  "$volume" check --cut "$work/cut-$n.img" >"$work/check-$n.fsck" 2>&1 || echo FAILED >>"$work/check-$n.fsck"
}

# songs_after ORIGINAL LISTING MODE: what a listing holds, as "word=count" pairs: whole (songs
# there once with their content), missing, doubled, empty (files of no content; "under new
# names": of those, how many bear a song's new name), foreign (content of no song), misplaced
# (a song outside the folder and the reorder's subfolders, .korvane- and four hex digits), misnamed (neither its old name nor a
# prefix and its old name), renamed (songs whole under a new name), undone (MODE run: songs not
# under their new name in the folder; MODE undo: not under their old name; MODE during: 0).
# The journal is left out.
songs_after() {
  awk -F'\t' -v mode="$3" '
    function is_new(base, old) { return base ~ /^[0-9][0-9][0-9][0-9] - / && substr(base, 8) == old }
    FNR == NR { name[$3] = $1; known[$1] = 1; next }
    {
      path = $1; base = path; dir = ""
      if (index(path, "/")) { dir = path; sub(/\/[^\/]*$/, "", dir); sub(/^.*\//, "", base) }
      if (dir == "" && base ~ /^\.korvane-journal/) next
      if ($2 == 0) { empty++; if (substr(base, 8) in known && is_new(base, substr(base, 8))) emptynew++; next }
      if (!($3 in name)) { foreign++; next }
      seen[$3]++
      old = name[$3]
      if (dir != "" && dir !~ /^\.korvane-[0-9A-F][0-9A-F][0-9A-F][0-9A-F]$/) misplaced++
      if (is_new(base, old)) renamed++
      else if (base != old) misnamed++
      if (mode == "run" && (!is_new(base, old) || dir != "")) undone++
      if (mode == "undo" && (base != old || dir != "")) undone++
    }
    END {
      for (m in name) { if (!(m in seen)) missing++; else if (seen[m] > 1) doubled++; else whole++ }
      printf "whole=%d missing=%d doubled=%d empty=%d (under new names: %d) foreign=%d misplaced=%d misnamed=%d renamed=%d undone=%d\n",
        whole, missing, doubled, empty, emptynew, foreign, misplaced, misnamed, renamed, undone
    }' "$1" "$2"
}

# restored ORIGINAL LISTING: how far a listing is from the original, as "word=count" pairs:
# names not back (an original path missing), contents lost, times differing (the same path and
# content), extra files.
restored() {
  awk -F'\t' '
    FNR == NR { was[$1] = $0; content[$1] = $3; next }
    { now[$1] = 1; if (!($1 in was)) extra++; else if ($3 != content[$1]) lost++; else if ($0 != was[$1]) times++ }
    END {
      for (p in was) if (!(p in now)) gone++
      printf "names-not-back=%d contents-lost=%d times-differ=%d extra=%d\n", gone, lost, times, extra
    }' "$1" "$2"
}

# out N NAME: what the check boot of cut N left as NAME, or /dev/null where it left nothing.
out() { local file=$work/check-$1/.boot/out/$2; [ -f "$file" ] && echo "$file" || echo /dev/null; }

# The songs of an order listing (a folder's entries in readdir order) without the program's own.
songs_in_order() { grep -v '^\.korvane-' "$1" || true; }

# fsck_findings FILE: what a failed check reported beyond a volume's dirty marks.
fsck_findings() {
  grep -v -E '^(fat-volume|fsck\.fat|exfatprogs|FAILED|Leaving filesystem|  Auto-correcting|  Not automatically fixing this)|Dirty bit|dirty bit|boot sector and its backup|mostly harmless|^  65:01/00$|Free cluster summary|^$| files, [0-9]+/[0-9]+ clusters$' "$1" |
    head -n 4 | tr '\n' ' '
}

count_of() { awk -v key="$1" '{ for (i = 1; i <= NF; i++) if (index($i, key "=") == 1) { print substr($i, length(key) + 2); exit } }' <<<"$2"; }

# judge N OPERATION: the checks of cut N, one line of findings; failures counted.
judge() {
  local n=$1 operation=$2 when found mode problems=() line differ undos
  when=$(cat "$work/cut-$n.when")
  line="cut $n: $operation, cut $(cat "$work/cut-$n.at" 2>/dev/null) ($when the program's end)"
  [ "$when" != never ] || { fail "$line: the program never started"; return; }
  grep -q FAILED "$work/cut-$n.fsck" && problems+=("fsck after the cut: $(fsck_findings "$work/cut-$n.fsck")")
  mode=during
  if [ "$operation" = done ] || [ "$when" = after ]; then
    case $operation in run | done | reorder) mode=run ;; undo) mode=undo ;; esac
  fi
  found=$(songs_after "$work/original.files" "$(out "$n" after-cut.files)" "$mode")
  line+="; after the cut: $found"
  for word in missing doubled empty foreign misplaced misnamed undone; do
    [ "$(count_of "$word" "$found")" -eq 0 ] || problems+=("$word $(count_of "$word" "$found")")
  done
  if [ "$mode" = run ] && [ "$operation" = reorder ] &&
     [ "$(songs_in_order "$(out "$n" after-cut.order)")" != "$(songs_in_order "$(out "$n" after-cut.order)" | LC_ALL=C sort)" ]; then
    problems+=("a reorder that said it was done left the songs out of order")
  fi
  undos=$(cat "$work/check-$n"/.boot/out/undo-*.out 2>/dev/null | grep -c -E '^Undone: ' || true)
  differ=$(restored "$work/original.files" "$(out "$n" after-undo.files)")
  line+="; after $undos undo runs: $differ"
  for word in names-not-back contents-lost times-differ extra; do
    [ "$(count_of "$word" "$differ")" -eq 0 ] || problems+=("after --undo: $word $(count_of "$word" "$differ")")
  done
  if [ "$operation" = reorder ] &&
     [ "$(songs_in_order "$work/original.order")" != "$(songs_in_order "$(out "$n" after-undo.order)")" ]; then
    problems+=("after --undo of a reorder the entry order is not the old one")
  fi
  grep -q FAILED "$work/check-$n.fsck" && problems+=("fsck after the undo boot: $(fsck_findings "$work/check-$n.fsck")")
  echo "$line"
  if [ ${#problems[@]} -gt 0 ]; then
    fail "cut $n ($operation, $when): $(printf '%s; ' "${problems[@]}")"
  fi
}

make_pristine
echo "$type, $songs songs: filled"
reference after-run -q &
reference after-reorder -q --reorder &
wait
run_ms=$(cat "$work/after-run.milliseconds")
reorder_ms=$(cat "$work/after-reorder.milliseconds")
echo "uncut: the run took $run_ms ms, the run with --reorder $reorder_ms ms"
for name in after-run after-reorder; do
  found=$(songs_after "$work/original.files" "$work/$name.files" run)
  [ "$(count_of whole "$found")" -eq "$songs" ] && [ "$(count_of undone "$found")" -eq 0 ] ||
    fail "the uncut $name left: $found"
  "$volume" check "$work/$name.img" >/dev/null 2>&1 || fail "the uncut $name left the volume not clean"
done
[ "$(songs_in_order "$work/after-reorder.order")" = "$(songs_in_order "$work/after-reorder.order" | LC_ALL=C sort)" ] ||
  fail "the uncut --reorder left the songs out of the order of their names (readdir)"
[ "$("$volume" order "$work/after-reorder.img" Music | grep -v '^\.korvane-')" = "$(songs_in_order "$work/after-reorder.order")" ] ||
  fail "fatsort and the guest's readdir see different orders after --reorder"

RANDOM=$((songs + ${#type}))
n=0
for spec in "${cuts[@]}"; do
  n=$((n + 1))
  read -r operation fraction <<<"$spec"
  case $operation in run | undo) total=$run_ms ;; reorder) total=$reorder_ms ;; done) total=0 ;; esac
  # The moment, within a tenth of the operation's time around the fraction.
  ms=$(awk -v t="$total" -v f="$fraction" -v r="$RANDOM" 'BEGIN { printf "%d", t * (f + (r / 32767 - 0.5) / 10) }')
  echo "$ms" >"$work/cut-$n.ms"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 0.2; done
  cut "$n" "$operation" "$ms" &
done
wait

n=0
for spec in "${cuts[@]}"; do
  n=$((n + 1))
  judge "$n" "${spec%% *}"
done
if [ "$failures" -ne 0 ]; then
  echo "$failures of ${#cuts[@]} cuts failed their checks" >&2
  exit 1
fi
echo "${#cuts[@]} cuts on $type over $songs songs: every song whole, every name and time back after --undo"
