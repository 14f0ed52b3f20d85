#!/usr/bin/env bash
# Killed runs and their undo on a real FAT volume: tests/kill/kill_test.sh run in a folder of a
# new volume (every file kept once after each kill; --undo then puts back every name and time),
# and fsck finds the volume clean afterwards. On fusefat, which takes ASCII names only and
# slows down as a folder fills, over a few dozen files; on the kernel's drivers over 200.
# Usage: undo_test.sh KORVANE. Exit 77: the volume cannot be mounted here.
set -euo pipefail

korvane=$1
source "$(dirname "$0")/test_lib.sh"
kill_test=$(cd "$(dirname "$0")/../kill" && pwd)/kill_test.sh

image=$work/undo.img
mount_new_image "$image" 128 "$(stand_type FAT32)"
# FILES KILLS NAMES LATEST_MS. In the kernel stand's guest everything runs some ten times
# slower, its vfat searches the folder for each new name's 8.3 alias, and with the desktop's
# "flush" each close of a written file waits a tenth of a second (the test writes every file):
# 200 files there, whose run takes about a second.
case ${FAT_DRIVER:-fusefat} in
  kernel) plan=(200 12 mixed 1500) ;;
  *) plan=(40 8 ascii 400) ;;
esac
KILL_TEST_VOLUME=$dir bash "$kill_test" "$korvane" "${plan[@]}" || fail "killed runs and their undo on FAT (kill_test.sh ${plan[*]})"
"$volume" unmount "$dir"
"$volume" check "$image" || fail "fsck found the volume damaged"
finish "${plan[1]} kills over ${plan[0]} files on FAT: every file kept once, every name and time restored, the volume clean"
