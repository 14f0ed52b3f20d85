#!/usr/bin/env bash
# Builds the console program as released (build/release/korvane) and the Windows programs
# (build/windows/korvane.exe, korvane-cli.exe), installing what is missing first, and tells how
# to install them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
for preset in release windows; do
  cmake --preset "$preset" -DBUILD_TESTING=OFF >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' build/release/CPackConfig.cmake)
deb=korvane_${version}_$(dpkg --print-architecture).deb
cat <<EOT

Korvane $version is built:
  console program  $PWD/build/release/korvane
  Windows program  $PWD/build/windows/korvane.exe  (one file, needs nothing beside it)
  Windows console  $PWD/build/windows/korvane-cli.exe  (the console program, one file too)

Install the console program, its manual page and shell completions (as root, or with sudo):
  cmake --install build/release                into /usr/local; --prefix DIR for another place
or as a Debian package, which dpkg -r korvane removes again:
  (cd build/release && cpack -G DEB) && dpkg -i build/release/$deb
EOT
