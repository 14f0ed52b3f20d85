#!/usr/bin/env bash
# A display of our own (Xvfb) and the Wine prefix that goes with it.
#   display.sh start STATE    starts Xvfb (1920 x 1080) on a free display number and a persistent
#                             wineserver for the prefix STATE/wineprefix
#   display.sh stop STATE     ends both again
#   display.sh env STATE      prints the shell line that exports DISPLAY and WINEPREFIX for them
#   display.sh run STATE SECONDS PROGRAM ARGS...
#                             runs a Windows program on that display through scripts/wine-run,
#                             ended after SECONDS at the latest
# Every script of the project that needs a display starts it here.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
action=$1 state=$2
shift 2
export WINEPREFIX=$state/wineprefix

# DISPLAY as start wrote it down; the script ends when start did not run.
take_display() {
  [ -s "$state/display" ] || { echo "no display in $state: display.sh start did not run" >&2; exit 1; }
  export DISPLAY=:$(head -n1 "$state/display")
}

case $action in
  start)
    mkdir -p "$state"
    "$0" stop "$state"
    rm -f "$state/display"
    # Xvfb picks a free display number itself and writes it to fd 3 once it is ready.
    setsid Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$state/display" </dev/null >/dev/null 2>&1 &
    echo $! >"$state/xvfb.pid"
    for _ in $(seq 100); do [ -s "$state/display" ] && break; sleep 0.1; done
    [ -s "$state/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
    take_display
    # The first start builds the prefix; the server then stays up until stop.
    "$here/scripts/wine-run" cmd /c exit </dev/null >/dev/null 2>&1
    setsid wineserver -p </dev/null >/dev/null 2>&1
    echo "display $DISPLAY, prefix $WINEPREFIX"
    ;;
  stop)
    wineserver -k 2>/dev/null
    if [ -f "$state/xvfb.pid" ]; then
      kill "$(cat "$state/xvfb.pid")" 2>/dev/null
      rm -f "$state/xvfb.pid"
    fi
    exit 0
    ;;
  env)
    take_display
    printf 'export DISPLAY=%q WINEPREFIX=%q\n' "$DISPLAY" "$WINEPREFIX"
    ;;
  run)
    seconds=$1
    shift
    take_display
    exec timeout -k 5 "$seconds" "$here/scripts/wine-run" "$@"
    ;;
esac
