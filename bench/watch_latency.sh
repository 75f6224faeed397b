#!/bin/sh
# Key to pixels in the viewer's window, under Xvfb: window_probe presses Space
# through XTest and times until the window's pixels change. Every key the
# viewer answers is shown the same way (the frame rebuilt from the film, the
# whole page and the status line painted and presented), so Space, which
# changes only the status line, stands for Left and End too: their seek adds
# the microseconds watch_bench measures.
#
#   bench/watch_latency.sh BUILD-DIR [SAMPLES]
set -eu
build=$1
samples=${2:-30}
probe=$build/bench/window_probe
sim=$build/sim/battle-sim
for program in "$probe" "$sim"; do
  [ -x "$program" ] || {
    echo "watch_latency: $program is missing: build $build first (window_probe needs libxtst-dev)" >&2
    exit 1
  }
done
command -v Xvfb >/dev/null || {
  echo "watch_latency: needs Xvfb (Debian package xvfb)" >&2
  exit 1
}
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# A white root window: a window that has presented nothing yet shows white.
Xvfb -displayfd 3 -wr -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
tries=0
while [ ! -s "$work/display" ]; do
  tries=$((tries + 1))
  [ "$tries" -le 100 ] || {
    echo "watch_latency: Xvfb did not start" >&2
    exit 1
  }
  sleep 0.1
done
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
"$probe" keys "Battle viewer" "$samples" -- "$sim" --watch --seed 7
