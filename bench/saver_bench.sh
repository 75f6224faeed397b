#!/bin/sh
# battle-sim --channel as a screen saver module, under Xvfb, against the floor
# of SDL2 on this machine (sdl_baseline, as window_bench.sh uses it), measured
# in the same run. Prints a Markdown table with each figure, its baseline and
# its goal. Every process it starts ends with it, also on failure or
# interrupt.
#
#   bench/saver_bench.sh [BUILD-DIR]     (default: build)
#
# - CPU while idle between pauses: battle-sim --channel --root --seed 3
#   --pause-ms 60000 (a pause that lasts the whole measurement) beside
#   sdl_baseline (one frame, then it waits), each on its own Xvfb of
#   1920 x 1080; utime + stime from /proc/PID/stat over 20 s of wall time,
#   from 2 s after the start. The figure is the ratio of the two; the goal is
#   at most the baseline's (ratio <= 1).
# - CPU at the channel's pace: the same over 20 s with --pause-ms 1000, one
#   page a second at 2x (1280 x 960) on the root window; no goal, for scale.
# - Stop latency: SIGTERM to the exit the shell sees (wait), once the page is
#   on the screen; the median of 10 runs, and their exit statuses, which must
#   all be 0. The goal is 100 ms.
set -eu
build=${1:-build}
battle_sim=$build/sim/battle-sim
baseline=$build/bench/sdl_baseline
for program in "$battle_sim" "$baseline"; do
  [ -x "$program" ] || {
    echo "saver_bench: $program is missing: build $build first" >&2
    exit 1
  }
done
command -v Xvfb >/dev/null && command -v import >/dev/null &&
  /usr/bin/python3 -c 'import Xlib' 2>/dev/null || {
  echo "saver_bench: needs Xvfb, ImageMagick and python3-xlib (Debian packages xvfb, imagemagick, python3-xlib)" >&2
  exit 1
}

work=$(mktemp -d)
pids=
cleanup() {
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  for pid in $pids; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

waited() {
  "$@" &
  pids="$pids $!"
  wait "$!"
}

# Starts an Xvfb of 1920 x 1080 with a black root window and sets display_$1
# to its display.
start_xvfb() {
  Xvfb -displayfd 3 -br -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display$1" \
    >"$work/xvfb$1.log" 2>&1 &
  pids="$pids $!"
  tries=0
  while [ ! -s "$work/display$1" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || {
      echo "saver_bench: Xvfb did not start" >&2
      exit 1
    }
    sleep 0.1
  done
  eval "display_$1=:$(head -n 1 "$work/display$1")"
}

cpu_ticks() {
  sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}
median() {
  sort -n | awk '{ value[NR] = $1 }
    END { if (NR % 2) print value[(NR + 1) / 2]; else print (value[NR / 2] + value[NR / 2 + 1]) / 2 }'
}

start_xvfb a
start_xvfb b
unset WAYLAND_DISPLAY SDL_VIDEODRIVER XSCREENSAVER_WINDOW
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0

echo "Idle CPU: 20 s ..." >&2
DISPLAY=$display_a "$battle_sim" --channel --root --seed 3 --pause-ms 60000 >/dev/null 2>&1 &
channel_pid=$!
DISPLAY=$display_b "$baseline" >/dev/null 2>&1 &
baseline_pid=$!
pids="$pids $channel_pid $baseline_pid"
waited sleep 2
channel_start=$(cpu_ticks "$channel_pid")
baseline_start=$(cpu_ticks "$baseline_pid")
started=$(date +%s%N)
waited sleep 20
channel_end=$(cpu_ticks "$channel_pid")
baseline_end=$(cpu_ticks "$baseline_pid")
ended=$(date +%s%N)
kill "$channel_pid" "$baseline_pid"
wait "$channel_pid" "$baseline_pid" 2>/dev/null || true
ticks=$(getconf CLK_TCK)
cpu() {
  awk -v used=$(($2 - $1)) -v ticks="$ticks" -v ns=$((ended - started)) \
    'BEGIN { printf "%.4f", used / ticks / (ns / 1e9) }'
}
channel_cpu=$(cpu "$channel_start" "$channel_end")
baseline_cpu=$(cpu "$baseline_start" "$baseline_end")
# A baseline that used no tick at all makes the ratio that of one tick.
ratio=$(awk -v a="$channel_cpu" -v b="$baseline_cpu" -v tick="$(awk -v t="$ticks" 'BEGIN { print 1 / t / 20 }')" \
  'BEGIN { if (b == 0) b = tick; printf "%.2f", a / b }')

echo "CPU at one page a second: 20 s ..." >&2
DISPLAY=$display_a "$battle_sim" --channel --root --seed 3 >/dev/null 2>&1 &
paced_pid=$!
pids="$pids $paced_pid"
waited sleep 2
paced_start=$(cpu_ticks "$paced_pid")
started=$(date +%s%N)
waited sleep 20
paced_end=$(cpu_ticks "$paced_pid")
ended=$(date +%s%N)
kill "$paced_pid"
wait "$paced_pid" 2>/dev/null || true
paced_cpu=$(cpu "$paced_start" "$paced_end")
/usr/bin/python3 -c 'from Xlib import display
d = display.Display(":'"${display_a#:}"'")
d.screen().root.clear_area()
d.sync()' || exit 1

echo "Stop latency: 10 runs ..." >&2
: >"$work/stops"
statuses=
export DISPLAY="$display_a"
for run in 1 2 3 4 5 6 7 8 9 10; do
  "$battle_sim" --channel --root --seed "$run" --pause-ms 60000 >/dev/null 2>&1 &
  pid=$!
  pids="$pids $pid"
  # On the screen: the root window is no longer all black.
  tries=0
  until [ "$(import -window root -depth 8 ppm:- | convert ppm:- -format '%[fx:maxima]' info: 2>/dev/null)" != 0 ]; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || {
      echo "saver_bench: the channel showed nothing within 10 s" >&2
      exit 1
    }
    sleep 0.1
  done
  sent=$(date +%s%N)
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  gone=$(date +%s%N)
  echo "$(((gone - sent) / 1000)) " | awk '{ printf "%.1f\n", $1 / 1000 }' >>"$work/stops"
  statuses="$statuses$status "
  # Black again for the next run.
  /usr/bin/python3 -c 'from Xlib import display
d = display.Display()
d.screen().root.clear_area()
d.sync()' || exit 1
done
stop_ms=$(median <"$work/stops")
all_zero=yes
for status in $statuses; do [ "$status" = 0 ] || all_zero=no; done

meets() {
  awk -v value="$1" -v limit="$2" 'BEGIN { print value <= limit ? "yes" : "**no**" }'
}
echo "| Figure | battle-sim --channel | baseline | goal | met |"
echo "| --- | ---: | ---: | --- | --- |"
echo "| CPU while idle between pauses (CPU s per wall s, over 20 s) | $channel_cpu | $baseline_cpu | ratio ≤ 1 (ratio $ratio) | $(meets "$ratio" 1) |"
echo "| CPU at one page a second, 2x on 1920 x 1080 (CPU s per wall s, over 20 s) | $paced_cpu | – | – | – |"
echo "| Stop latency: SIGTERM to exit (ms, median of 10) | $stop_ms | – | ≤ 100 | $(meets "$stop_ms" 100) |"
echo "| Exit statuses after SIGTERM | $statuses| – | all 0 | $all_zero |"
echo
echo "Stop latencies (ms): $(tr '\n' ' ' <"$work/stops")"
echo "Machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
echo "Packages: $(dpkg-query -W -f='${Package} ${Version}; ' xvfb libsdl2-2.0-0 libx11-6 2>/dev/null)"
