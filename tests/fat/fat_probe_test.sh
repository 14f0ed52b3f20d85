#!/usr/bin/env bash
# The answers of fusefat that tests/fat/README.md reports, asked again on new volumes: every
# fat_probe group but "fill" must answer as in probe-expected.txt. A difference means the FUSE
# FAT here behaves otherwise than the code was written for. Exit 77: FUSE is not usable here.
#
#   fat_probe_test.sh PROBE
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
status=0
answers=$("$here/measure.sh" "$1") || status=$?
[ "$status" -eq 0 ] || exit "$status"
answers=$(sed -E 's#(mountinfo: fstype [^,]*, source ).*$#\1IMAGE#' <<<"$answers")
if ! diff -u "$here/probe-expected.txt" - <<<"$answers"; then
  echo "FAIL: fusefat answers otherwise than probe-expected.txt (diff above)" >&2
  exit 1
fi
echo "fusefat answers as expected"
