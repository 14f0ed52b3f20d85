#!/usr/bin/env bash
# Takes screenshots of korvane.exe under Wine inside a display of its own: the main dialog
# (build/screenshots/dialog.png) and the About box (build/screenshots/about.png).
# Wine draws the window frames itself here (no window manager runs), so the captions show.
# Needs the Windows build: cmake --preset windows && cmake --build --preset windows
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
exe=$root/build/windows/korvane.exe
out=$root/build/screenshots
[ -f "$exe" ] || { echo "screenshots: build $exe first" >&2; exit 1; }
mkdir -p "$out"

# The project's display, with a Wine prefix of the screenshots' own.
display=$root/tests/ui/display.sh
display_state=$root/build/screenshots-display
korvane=
cleanup() {
  [ -n "$korvane" ] && kill "$korvane" 2>/dev/null || true
  bash "$display" stop "$display_state"
}
trap cleanup EXIT
bash "$display" start "$display_state" >/dev/null
eval "$(bash "$display" env "$display_state")"

# Unmanaged windows: Wine paints caption and frame itself.
"$root/scripts/wine-run" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

wait_for() {  # wait_for NAME: prints the X window id of the first window called NAME
  for _ in $(seq 200); do
    if id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n1) && [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  echo "screenshots: no window '$1'" >&2
  return 1
}

shoot() {  # shoot WINDOW FILE: the window's rectangle of the screen
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
  echo "$2: ${WIDTH}x${HEIGHT} at ${X},${Y}"
}

"$root/scripts/wine-run" "$exe" &
korvane=$!
dialog=$(wait_for 'Korvane 2.5 - Veltrask / Tessit')
sleep 1.5
shoot "$dialog" "$out/dialog.png"

# " About" sits at 228..272, 196..213 of the 320 x 215 dialog units of the client area.
eval "$(xdotool getwindowgeometry --shell "$dialog")"
client=$(xwininfo -id "$dialog" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
read -r cw ch <<<"$client"
xdotool mousemove --window "$dialog" $((cw * 250 / 320)) $((ch * 204 / 215 + HEIGHT - ch)) click 1
about=$(wait_for 'About')
sleep 1
shoot "$about" "$out/about.png"
