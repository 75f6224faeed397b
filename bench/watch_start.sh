#!/bin/sh
# The viewer's first frame and peak memory for a short and a long film, this
# build against a baseline battle-sim in the same run. The game (seed
# 3280991106851806072) never ends, so --max-pauses sets the film's length.
#
#   first frame   window_probe startup --text under Xvfb: from the exec of
#                 battle-sim --watch to the first window pixels with text
#                 (median of RUNS)
#   peak memory   /usr/bin/time -f %M of battle-sim --watch --terminal in an
#                 80 x 31 tmux pane, quit with q once the whole film is
#                 recorded (the status line names its length)
#
#   bench/watch_start.sh BUILD-DIR BASE-BATTLE-SIM [RUNS]
set -eu
build=$1
base=$2
runs=${3:-5}
probe=$build/bench/window_probe
sim=$build/sim/battle-sim
seed=3280991106851806072
for program in "$probe" "$sim" "$base"; do
  [ -x "$program" ] || {
    echo "watch_start: $program is missing (window_probe needs libxtst-dev)" >&2
    exit 1
  }
done
for tool in Xvfb tmux /usr/bin/time; do
  command -v "$tool" >/dev/null || {
    echo "watch_start: needs $tool (Debian packages xvfb, tmux, time)" >&2
    exit 1
  }
done
work=$(mktemp -d)
socket="battle-watch-start-$$"
xvfb_pid=
tm() {
  tmux -L "$socket" -f /dev/null "$@"
}
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ -s "$work/pid" ]; then kill -KILL "$(cat "$work/pid")" 2>/dev/null || true; fi
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

Xvfb -displayfd 3 -wr -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
tries=0
while [ ! -s "$work/display" ]; do
  tries=$((tries + 1))
  [ "$tries" -le 100 ] || {
    echo "watch_start: Xvfb did not start" >&2
    exit 1
  }
  sleep 0.1
done
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

# first_frame PROGRAM PAUSES: the median in milliseconds.
first_frame() {
  "$probe" startup "Battle viewer" "$runs" --text -- "$1" --watch --seed "$seed" \
    --max-pauses "$2" | awk '{ print $3 }'
}

# peak_memory PROGRAM PAUSES: the peak resident KiB of the whole film shown.
peak_memory() {
  rm -f "$work/pid" "$work/peak"
  cat >"$work/pane.sh" <<'PANE'
work=$1
shift
export TERM=xterm-256color
sh -c 'echo $$ >"$0/pid.new" && mv "$0/pid.new" "$0/pid" && exec "$@"' "$work" \
  /usr/bin/time -f %M -o "$work/peak.new" "$@"
mv "$work/peak.new" "$work/peak"
while read -r _; do :; done
PANE
  tm new-session -d -x 80 -y 31 sh "$work/pane.sh" "$work" "$1" --watch --terminal \
    --seed "$seed" --max-pauses "$2"
  tries=0
  until tm capture-pane -p | grep -q "^frame [0-9]* of $2 "; do
    tries=$((tries + 1))
    [ "$tries" -le 1200 ] || {
      echo "watch_start: $1 showed no whole film of $2 frames within 60 s" >&2
      exit 1
    }
    sleep 0.05
  done
  tm send-keys q
  tries=0
  until [ -s "$work/peak" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || {
      echo "watch_start: $1 did not quit on q" >&2
      exit 1
    }
    sleep 0.1
  done
  tm kill-server >/dev/null 2>&1 || true
  rm -f "$work/pid"
  tail -n 1 "$work/peak"
}

printf '%-10s %-9s %14s %14s\n' program pauses "first frame ms" "peak KiB"
for which in base this; do
  program=$sim
  [ "$which" = base ] && program=$base
  for pauses in 1000 1000000; do
    ms=$(first_frame "$program" "$pauses")
    kib=$(peak_memory "$program" "$pauses")
    printf '%-10s %-9s %14s %14s\n' "$which" "$pauses" "$ms" "$kib"
    echo "$which $pauses $ms $kib" >>"$work/figures"
  done
done
awk '
  { ms[$1 " " $2] = $3; kib[$1 " " $2] = $4 }
  END {
    for (w = 0; w < 2; ++w) {
      which = w ? "this" : "base"
      printf "%s: first frame at 10^6 / at 10^3 = %.2f; peak memory at 10^6 - at 10^3 = %d KiB\n",
        which, ms[which " 1000000"] / ms[which " 1000"],
        kib[which " 1000000"] - kib[which " 1000"]
    }
    printf "this / base at 10^6: first frame %.3f, peak memory %.2f\n",
      ms["this 1000000"] / ms["base 1000000"], kib["this 1000000"] / kib["base 1000000"]
  }' "$work/figures"
