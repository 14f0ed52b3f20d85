# The stick pulled, the part the cut tests share (sourced by cut_test.sh and tree_cut_test.sh):
# guests on copies of an image, a guest killed (kill -9 of qemu) at a moment of an operation,
# the image checked on this machine and in a new boot, and the findings judged.
#
# The sourcing script sets: type (FAT16, FAT32 or exFAT), korvane, image_mb, undo_args (the
# options of the check boot's --undo), and calls cut_setup first. Every guest's folder and image
# lie in $work; KEEP=1 keeps it.
# shellcheck shell=bash

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
volume=$here/../fat/fat-volume.sh
stand=$here/stand.sh
jobs=${KERNEL_CUT_JOBS:-6}
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# cut_setup NAME: the work folder, the stand, the driver's mount options. Exit 77: the stand
# cannot run here.
cut_setup() {
  case $type in FAT16 | FAT32 | exFAT) ;; *) echo "TYPE must be FAT16, FAT32 or exFAT: $type" >&2; exit 2 ;; esac
  work=$(mktemp -d "${TMPDIR:-/tmp}/kernel-$1-$type.XXXXXXXX")
  trap cut_cleanup EXIT
  local status=0
  bash "$stand" setup || status=$?
  [ "$status" -eq 0 ] || exit "$status"
  if [ "$type" = exFAT ]; then
    fs=exfat options=iocharset=utf8,errors=remount-ro
  else
    fs=vfat options=utf8,shortname=mixed,flush
  fi
}

cut_cleanup() {
  local folder
  for folder in "$work"/*/; do [ ! -f "$folder/run" ] || bash "$stand" cut "$folder" 2>/dev/null || true; done
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}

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

# make_pristine FILL: the songs written by the guest command FILL (songs.sh's, on $music),
# without vfat's flush (which costs a tenth of a second a file), the volume unmounted, the songs
# listed as original.files, original.order and original.orders.
make_pristine() {
  local folder
  folder=$(job fill)
  "$volume" make "$work/pristine.img" "$image_mb" "$type"
  cat >>"$folder/run" <<EOF
mount -t $fs -o ${options%,flush} /dev/vda \$stick
$1
umount \$stick
mount_readonly
bash songs.sh list \$music /out/original
umount \$stick
EOF
  boot fill "$work/pristine.img"
  cp "$folder/.boot/out/original".{files,order,orders} "$work/"
}

# reference NAME BASE ARGS...: the program over a copy of image BASE, not cut: its time in
# NAME.milliseconds, the image left as NAME.img, its listing as NAME.files, .order and .orders.
reference() {
  local name=$1 base=$2 folder
  shift 2
  folder=$(job "$name")
  cp --sparse=always "$work/$base.img" "$work/$name.img"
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
  cp "$folder/.boot/out/$name".{files,order,orders} "$work/"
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

# cut N BASE MILLISECONDS ARGS...: a guest runs the program with ARGS on a copy of image BASE
# and is cut MILLISECONDS after the program starts (0: as soon as its summary shows); a new
# guest then lists what is there, undoes until nothing is left to undo, and lists again.
cut() {
  local n=$1 base=$2 delay=$3 folder check started summary=
  shift 3
  folder=$(job "cut-$n")
  cp --sparse=always "$work/$base.img" "$work/cut-$n.img"
  cat >>"$folder/run" <<EOF
mount_stick
echo "cut-test: go"
/job/bin/korvane $* \$music 2>&1 | grep --line-buffered -E '^(Processed|Undone|Brought back|korvane)'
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
  if [ "$delay" -eq 0 ]; then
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
  /job/bin/korvane -q --undo $undo_args \$music >/out/undo-\$undo.out 2>/out/undo-\$undo.err || break
done
umount \$stick
mount_readonly
bash songs.sh list \$music /out/after-undo
umount \$stick
EOF
  # The check boot changes the image (its undos): a copy of the cut's image stays for a second
  # boot, should the first guest end without its job's status (a qemu of a loaded machine
  # gone; an image that ends a guest ends the second one too, and fails the test).
  cp --sparse=always "$work/cut-$n.img" "$work/cut-$n.kept"
  if ! bash "$stand" boot "$check" --disk "$work/cut-$n.img" >"$work/check-$n.console" 2>&1; then
    echo "cut $n: the check guest ended without its job's status, booted once more: $(tail -n 3 "$work/check-$n.console" | tr '\n' ' ')" >&2
    # Its qemu may outlive the boot that waited for it (that boot itself killed): it goes first.
    bash "$stand" cut "$check" >/dev/null 2>&1 || true
    cp --sparse=always "$work/cut-$n.kept" "$work/cut-$n.img"
    boot "check-$n" "$work/cut-$n.img"
  fi
  rm -f "$work/cut-$n.kept"
  # A volume that was dirty when mounted stays marked so after its unmount (the kernel leaves
  # the mark for fsck), so the same marks are allowed here, and nothing else.
  "$volume" check --cut "$work/cut-$n.img" >"$work/check-$n.fsck" 2>&1 || echo FAILED >>"$work/check-$n.fsck"
}

# songs_after ORIGINAL LISTING MODE: what a listing holds, as "word=count" pairs: whole (songs
# there once with their content), missing, doubled, empty (files of no content; "under new
# names": of those, how many bear a song's new name), foreign (content of no song), misplaced
# (a song in another folder than its own and that folder's reorder subfolders, .korvane- and
# four hex digits, at any depth), aside (a song whose folder a cut left set aside by the
# reorder of the folder above: renamed within that folder, .korvane-, four hex digits and
# dashes; its "aside" line brings it back), misnamed (neither its old name nor a prefix and its old name),
# renamed (songs whole under a new name), undone (MODE run: songs not under their new name in
# their own folder; MODE undo: not under their old name there; MODE during: 0), own (the empty
# files of the reorder's own, its fillers and probes: left by a cut during it). Songs are told
# apart by their content (md5), so a song whose content is gone counts as missing. The journal
# and the other files of no song (covers) are left out.
songs_after() {
  awk -F'\t' -v mode="$3" '
    function is_new(base, old) { return base ~ /^[0-9][0-9][0-9][0-9] - / && substr(base, 8) == old }
    function folder_of(path) { if (!index(path, "/")) return ""; sub(/\/[^\/]*$/, "", path); return path }
    function base_of(path) { sub(/^.*\//, "", path); return path }
    # A folder without the reorder subfolders in it.
    function own_folder(folder) { gsub(/(^|\/)\.korvane-[0-9A-F][0-9A-F][0-9A-F][0-9A-F](\/|$)/, "/", folder); gsub(/^\/|\/$/, "", folder); gsub(/\/\/+/, "/", folder); return folder }
    FNR == NR { if ($1 ~ /(^|\/)cover\.jpg$/) { cover[$3] = 1; next } name[$3] = base_of($1); home[$3] = folder_of($1); known[base_of($1)] = 1; next }
    {
      path = $1; base = base_of(path); dir = folder_of(path)
      if (base ~ /^\.korvane-journal/ || ($3 in cover)) next
      # The empty files of the reorder itself (its fillers, the probe of its second subfolder).
      if ($2 == 0 && (base ~ /^korv[0-9a-f][0-9a-f][0-9a-f][0-9a-f]-*\.tmp$/ || base ~ /^KORV[0-9A-F][0-9A-F][0-9A-F][0-9A-F]\.TMP$/ || base ~ /^\.korvane-[0-9A-F][0-9A-F][0-9A-F][0-9A-F]$/)) { own++; next }
      if ($2 == 0) { empty++; if (substr(base, 8) in known && is_new(base, substr(base, 8))) emptynew++; next }
      if (!($3 in name)) { foreign++; next }
      seen[$3]++
      old = name[$3]
      if (own_folder(dir) != home[$3]) {
        if (base_of(dir) ~ /^\.korvane-[0-9A-F][0-9A-F][0-9A-F][0-9A-F]-+$/ && own_folder(folder_of(dir)) == folder_of(home[$3])) aside++
        else misplaced++
      }
      if (is_new(base, old)) renamed++
      else if (base != old) misnamed++
      if (mode == "run" && (!is_new(base, old) || dir != home[$3])) undone++
      if (mode == "undo" && (base != old || dir != home[$3])) undone++
    }
    END {
      for (m in name) { if (!(m in seen)) missing++; else if (seen[m] > 1) doubled++; else whole++ }
      printf "whole=%d missing=%d doubled=%d empty=%d (under new names: %d) foreign=%d misplaced=%d misnamed=%d renamed=%d undone=%d own=%d aside=%d\n",
        whole, missing, doubled, empty, emptynew, foreign, misplaced, misnamed, renamed, undone, own, aside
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

# without_own ORDERS: every folder's entries of an .orders listing without the program's own
# names (the journal, the reorder's subfolders) and without those folders' blocks.
without_own() { awk '/^\[/ { skip = ($0 ~ /(\[|\/)\.korvane-/) } !skip && !/^\.korvane-/' "$1"; }
# music_orders ORDERS: the same without the files that are no music (the covers, which a reorder
# does not move): every folder's order of subfolders and songs.
music_orders() { without_own "$1" | grep -v '\.jpg$' || true; }

# out_of_order ORDERS: the folders of an .orders listing whose entries are not the reorder's
# order: the subfolders first, in the order of their names, then the songs in the order of
# their names (the other files, a cover, which the reorder does not move, anywhere). Prints one
# line a folder, nothing when all are.
out_of_order() {
  without_own "$1" | LC_ALL=C awk '
    function check() {
      if (folder == "") return
      ok = 1; stage = 0; last = ""
      for (k = 1; k <= count; k++) {
        e = entry[k]
        key = folder == "[]" ? e : substr(folder, 2, length(folder) - 2) "/" e
        s = (key in folders) ? 0 : e ~ /\.(mp3|flac|ogg)$/ ? 1 : 2
        if (s == 2) continue
        if (s < stage) ok = 0
        if (s == stage && s < 2 && last != "" && tolower(e) < tolower(last)) ok = 0
        if (s != stage) last = ""
        stage = s; last = e
      }
      if (!ok) print folder
    }
    FNR == NR { if (/^\[/) folders[substr($0, 2, length($0) - 2)] = 1; next }
    /^\[/ { check(); folder = $0; count = 0; next }
    { entry[++count] = $0 }
    END { check() }' <(without_own "$1") -
}

fsck_findings() {  # FILE: what a failed check reported beyond a volume's dirty marks
  grep -v -E '^(fat-volume|fsck\.fat|exfatprogs|FAILED|Leaving filesystem|  Auto-correcting|  Not automatically fixing this)|Dirty bit|dirty bit|boot sector and its backup|mostly harmless|^  65:01/00$|Free cluster summary|^$| files, [0-9]+/[0-9]+ clusters$' "$1" |
    head -n 4 | tr '\n' ' '
}

count_of() { awk -v key="$1" '{ for (i = 1; i <= NF; i++) if (index($i, key "=") == 1) { print substr($i, length(key) + 2); exit } }' <<<"$2"; }

# judge N CASE REORDERS: the checks of cut N of CASE, one line of findings; failures counted.
# REORDERS: 1 when the case reorders the folders' entries.
judge() {
  local n=$1 case=$2 reorders=$3 when found mode problems=() line differ undos
  when=$(cat "$work/cut-$n.when")
  line="cut $n: $case, cut $(cat "$work/cut-$n.at" 2>/dev/null) ($when the program's end)"
  [ "$when" != never ] || { fail "$line: the program never started"; return; }
  grep -q FAILED "$work/cut-$n.fsck" && problems+=("fsck after the cut: $(fsck_findings "$work/cut-$n.fsck")")
  mode=during
  if [ "$(cat "$work/cut-$n.ms")" -eq 0 ] || [ "$when" = after ]; then
    case $case in undo) mode=undo ;; *) mode=run ;; esac
  fi
  found=$(songs_after "$work/original.files" "$(out "$n" after-cut.files)" "$mode")
  line+="; after the cut: $found"
  for word in missing doubled empty foreign misplaced misnamed undone; do
    [ "$(count_of "$word" "$found")" -eq 0 ] || problems+=("$word $(count_of "$word" "$found")")
  done
  [ "$mode" = during ] || [ "$(count_of own "$found")" -eq 0 ] || problems+=("own files left $(count_of own "$found")")
  [ "$mode" = during ] || [ "$(count_of aside "$found")" -eq 0 ] || problems+=("folders left aside $(count_of aside "$found")")
  if [ "$mode" = run ] && [ "$reorders" -eq 1 ] && [ -n "$(out_of_order "$(out "$n" after-cut.orders)")" ]; then
    problems+=("a reorder that said it was done left folders out of order: $(out_of_order "$(out "$n" after-cut.orders)" | head -n 3 | tr '\n' ' ')")
  fi
  undos=$(cat "$work/check-$n"/.boot/out/undo-*.out 2>/dev/null | grep -c -E '^Undone: ' || true)
  differ=$(restored "$work/original.files" "$(out "$n" after-undo.files)")
  line+="; after $undos undo runs: $differ"
  for word in names-not-back contents-lost times-differ extra; do
    [ "$(count_of "$word" "$differ")" -eq 0 ] || problems+=("after --undo: $word $(count_of "$word" "$differ")")
  done
  if [ "$reorders" -eq 1 ] && [ "$(music_orders "$work/original.orders")" != "$(music_orders "$(out "$n" after-undo.orders)")" ]; then
    problems+=("after --undo of a reorder the order of subfolders and songs is not the old one")
  fi
  grep -q FAILED "$work/check-$n.fsck" && problems+=("fsck after the undo boot: $(fsck_findings "$work/check-$n.fsck")")
  echo "$line"
  if [ ${#problems[@]} -gt 0 ]; then
    fail "cut $n ($case, $when): $(printf '%s; ' "${problems[@]}")"
  fi
}

# check_reference NAME SONGS REORDERS: an uncut run left every song renamed, the volume clean,
# and after a reorder every folder in the reorder's order, as fatsort sees it too.
check_reference() {
  local name=$1 songs=$2 reorders=$3 found
  found=$(songs_after "$work/original.files" "$work/$name.files" run)
  [ "$(count_of whole "$found")" -eq "$songs" ] && [ "$(count_of undone "$found")" -eq 0 ] ||
    fail "the uncut $name left: $found"
  "$volume" check "$work/$name.img" >/dev/null 2>&1 || fail "the uncut $name left the volume not clean"
  [ "$reorders" -eq 1 ] || return 0
  [ -z "$(out_of_order "$work/$name.orders")" ] ||
    fail "the uncut $name left folders out of order (readdir): $(out_of_order "$work/$name.orders" | head -n 3 | tr '\n' ' ')"
  [ "$("$volume" order "$work/$name.img" Music | grep -v '^\.korvane-')" = "$(without_own "$work/$name.orders" | awk '/^\[/ { inside = ($0 == "[]"); next } inside')" ] ||
    fail "fatsort and the guest's readdir see different orders after $name"
}

# spread_cuts CASE PULLS TOTAL_MS: PULLS moments (ms) spread over an operation of TOTAL_MS,
# one in each of PULLS equal stretches of it at a random place, as "CASE MS" lines.
spread_cuts() {
  local k
  for ((k = 0; k < $2; k++)); do
    awk -v t="$3" -v k="$k" -v p="$2" -v r="$RANDOM" 'BEGIN { ms = int(t * (k + 0.05 + 0.9 * r / 32767) / p); printf "%s %d\n", ARGV[1], ms < 1 ? 1 : ms }' "$1"
  done
}

# run_cuts: the cuts of $work/cuts (lines "CASE MS"), $jobs at a time, each with its case's base
# image and arguments from case_base and case_args; then judged (case_reorders).
run_cuts() {
  local n=0 case ms
  while read -r case ms; do
    n=$((n + 1))
    echo "$ms" >"$work/cut-$n.ms"
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 0.2; done
    # shellcheck disable=SC2046
    cut "$n" "$(case_base "$case")" "$ms" $(case_args "$case") &
  done <"$work/cuts"
  wait
  n=0
  while read -r case ms; do
    n=$((n + 1))
    judge "$n" "$case" "$(case_reorders "$case")"
  done <"$work/cuts"
}
