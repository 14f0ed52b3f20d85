#!/usr/bin/env bash
# The stick pulled during a walk over a tree of albums (korvane -r) and during the walk's
# reorder (-r --reorder): a guest of the kernel stand killed (kill -9 of qemu) at moments spread
# over each, the image checked on this machine and in a new boot as cut_test.sh checks a folder:
# fsck finds nothing but a dirty mark; every song is there once with its content, in its own
# folder (or that folder's reorder subfolder) under its old name or its new one, and where the
# walk had said it was done, under its new name, every folder in its new order; --undo -r,
# given until nothing is left to undo, puts back every name, time and folder order exactly.
#
#   tree_cut_test.sh TYPE KORVANE [ALBUMS] [SONGS]   TYPE: FAT16, FAT32 or exFAT; ALBUMS
#                                                     (default 12) of SONGS songs (default 24),
#                                                     each with a cover and a Bonus/ of three
#
# KERNEL_CUT_PULLS: the cuts of each of the two walks (default 6); KERNEL_CUT_JOBS cuts (default
# 6) run at once, each in guests of its own; KEEP=1 keeps the work folder. Exit 77: the stand
# cannot run here.
# The journal's promises (src/journal/journal.h) it checks: 1, 2, 5, 7 and 8 as cut_test.sh does,
# in every folder of a walk and for the walk's reorder of its subfolders (promise 7's folders
# renamed within their folder on vfat).
set -euo pipefail

type=$1
korvane=$2
albums=${3:-12}
per_album=${4:-24}
pulls=${KERNEL_CUT_PULLS:-6}
readonly image_mb=128
undo_args=-r
source "$(dirname "${BASH_SOURCE[0]}")/cut_lib.sh"
cut_setup tree-cut

case_base() { echo pristine; }
case_args() { case $1 in walk) echo -q -r ;; walk-reorder) echo -q -r --reorder ;; esac; }
case_reorders() { [ "$1" = walk-reorder ] && echo 1 || echo 0; }

songs=$((albums * (per_album + 3)))
make_pristine "bash songs.sh tree \$music $albums $per_album"
echo "$type, $albums albums, $songs songs: filled"
reference after-walk pristine -q -r &
reference after-walk-reorder pristine -q -r --reorder &
wait
walk_ms=$(cat "$work/after-walk.milliseconds")
reorder_ms=$(cat "$work/after-walk-reorder.milliseconds")
echo "uncut: the walk took $walk_ms ms, the walk with --reorder $reorder_ms ms"
check_reference after-walk "$songs" 0
check_reference after-walk-reorder "$songs" 1

RANDOM=$((songs + ${#type}))
{
  spread_cuts walk "$pulls" "$walk_ms"
  spread_cuts walk-reorder "$pulls" "$reorder_ms"
} >"$work/cuts"
run_cuts
total=$(wc -l <"$work/cuts")
if [ "$failures" -ne 0 ]; then
  echo "$failures of $total cuts failed their checks" >&2
  exit 1
fi
echo "$total cuts on $type over $albums albums: every song whole, every name, time and order back after --undo -r"
