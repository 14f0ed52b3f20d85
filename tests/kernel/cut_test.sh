#!/usr/bin/env bash
# The stick pulled: a guest of the kernel stand killed (kill -9 of qemu) during a run over a
# folder of songs, during --reorder, during --undo, during a second run beside the first run's
# journal, and right after a run says it is done. After each cut the image is checked on this
# machine and in a new boot:
#  - fsck finds nothing but the marks of a volume that was not unmounted;
#  - every song is there once with its content, under its old name or its new one; where the
#    program had said it was done, every change is there (after --reorder, the new order too);
#  - --undo, given until nothing is left to undo, puts back every name and time exactly, and
#    after a reorder the old entry order; the volume is clean after that boot.
#
#   cut_test.sh TYPE KORVANE [SONGS]     TYPE: FAT16, FAT32 or exFAT; SONGS: default 1500
#
# KERNEL_CUT_PULLS: the cuts of the second run (default 4); KERNEL_CUT_JOBS cuts (default 6)
# run at once, each in guests of its own; KEEP=1 keeps the work folder. Exit 77: the stand
# cannot run here.
# The journal's promises (src/journal/journal.h) it checks: 1, 2 (a run that said it was done
# has every change on the medium), 5 (the next run and --undo put a cut run right, a reorder
# included), 7 (whole on the kernel's FAT drivers: no renamed song found empty) and 8 (what a
# cut may still cost: the check allows no more than fsck's marks of a volume not unmounted).
set -euo pipefail

type=$1
korvane=$2
songs=${3:-1500}
pulls=${KERNEL_CUT_PULLS:-4}
readonly image_mb=128
undo_args=
source "$(dirname "${BASH_SOURCE[0]}")/cut_lib.sh"
cut_setup cut

# The cases: the image each starts from, the program's options, whether it reorders.
case_base() { case $1 in run | reorder | done) echo pristine ;; undo | again) echo after-run ;; esac; }
case_args() { case $1 in run | done | again) echo -q ;; reorder) echo -q --reorder ;; undo) echo -q --undo ;; esac; }
case_reorders() { [ "$1" = reorder ] && echo 1 || echo 0; }

make_pristine "bash songs.sh fill \$music $songs"
echo "$type, $songs songs: filled"
reference after-run pristine -q &
reference after-reorder pristine -q --reorder &
wait
run_ms=$(cat "$work/after-run.milliseconds")
reorder_ms=$(cat "$work/after-reorder.milliseconds")
echo "uncut: the run took $run_ms ms, the run with --reorder $reorder_ms ms"
check_reference after-run "$songs" 0
check_reference after-reorder "$songs" 1

# The moments: during the run at about 25 % and 70 % of its time, during --reorder at about 30 %
# and 80 %, during --undo of a finished run at about 50 % (each within a tenth of the time
# around it), as soon as the run prints its summary (0), and the second run's spread over it.
RANDOM=$((songs + ${#type}))
moment() { awk -v t="$1" -v f="$2" -v r="$RANDOM" 'BEGIN { printf "%d", t * (f + (r / 32767 - 0.5) / 10) }'; }
{
  echo "run $(moment "$run_ms" 0.25)"
  echo "run $(moment "$run_ms" 0.7)"
  echo "reorder $(moment "$reorder_ms" 0.3)"
  echo "reorder $(moment "$reorder_ms" 0.8)"
  echo "undo $(moment "$run_ms" 0.5)"
  echo "done 0"
  spread_cuts again "$pulls" "$run_ms"
} >"$work/cuts"
run_cuts
total=$(wc -l <"$work/cuts")
if [ "$failures" -ne 0 ]; then
  echo "$failures of $total cuts failed their checks" >&2
  exit 1
fi
echo "$total cuts on $type over $songs songs: every song whole, every name and time back after --undo"
