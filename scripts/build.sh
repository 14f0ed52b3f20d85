#!/usr/bin/env bash
# Builds the console program (build/native/korvane) and the Windows program
# (build/windows/korvane.exe), installing what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
for preset in native windows; do
  cmake --preset "$preset" -DBUILD_TESTING=OFF >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
ls -l build/native/korvane build/windows/korvane.exe
