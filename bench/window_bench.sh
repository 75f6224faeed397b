#!/bin/sh
# The window against the floor of SDL2 on this machine, under Xvfb: battle
# beside sdl_baseline (a 640 x 480 page in a streaming texture, then
# SDL_WaitEventTimeout), both on SDL's software renderer as the game asks for,
# measured in the same run. Prints a Markdown table with each figure, its
# baseline and its goal. Every process it starts ends with it, also on
# failure or interrupt.
#
#   bench/window_bench.sh [BUILD-DIR]     (default: build)
#
# - CPU while idle in pauses: utime + stime from /proc/PID/stat over 20 s of
#   wall time, from 2 s after the start; battle and the baseline side by side,
#   each on its own Xvfb.
# - Peak memory: VmHWM from /proc/PID/status at the end of those 20 s.
# - CPU per shown frame: battle-sim --window --seed 26 --pause-ms 0 shows the
#   game's 1236 frames as fast as it can, sdl_baseline 1236 as many whole
#   pages; utime + stime from the start until the program sits idle, divided
#   by the frames; the median of 3 runs each, taken in turn. Peak memory of
#   those runs too.
# - Start-up: window_probe starts the program and polls the window's pixels
#   (XGetImage) on a white root window; the first presented frame is the first
#   moment the window is not white. 15 runs of each, taken in turn.
# - Key latency: window_probe presses space through XTest during a pause of
#   battle-sim --window --seed 26 --pause-ms 60000 (the same window code as
#   battle, with pauses that never run out by themselves) and times until the
#   window's pixels change. 30 presses.
# - Close latency: window_probe sends WM_DELETE_WINDOW once the first frame is
#   shown and times until the process has exited (waitpid). 15 runs each.
set -eu
build=${1:-build}
battle=$build/app/battle
battle_sim=$build/sim/battle-sim
baseline=$build/bench/sdl_baseline
probe=$build/bench/window_probe
for program in "$battle" "$battle_sim" "$baseline" "$probe"; do
  [ -x "$program" ] || {
    echo "window_bench: $program is missing: build $build first (window_probe needs libxtst-dev)" >&2
    exit 1
  }
done
command -v Xvfb >/dev/null || {
  echo "window_bench: needs Xvfb (Debian package xvfb)" >&2
  exit 1
}

work=$(mktemp -d)
# Every process started here, killed on the way out however the script ends.
pids=
cleanup() {
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  for pid in $pids; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Runs the command "$@" in the background and waits for it, so that a signal
# to this script is handled at once, not after the command (a shell runs its
# traps only between commands); its output goes where this function's goes.
waited() {
  "$@" &
  pids="$pids $!"
  wait "$!"
}

# The median of one window_probe run of "$@".
probe_median_of() {
  waited "$probe" "$@" >"$work/probe-line"
  probe_median <"$work/probe-line"
}

# Starts an Xvfb with a white root window and sets display_$1 to its display.
# (Not in $(...): the server's PID must reach this shell's list.)
start_xvfb() {
  Xvfb -displayfd 3 -wr -screen 0 1024x768x24 -nolisten tcp 3>"$work/display$1" \
    >"$work/xvfb$1.log" 2>&1 &
  pids="$pids $!"
  tries=0
  while [ ! -s "$work/display$1" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || {
      echo "window_bench: Xvfb did not start" >&2
      exit 1
    }
    sleep 0.1
  done
  eval "display_$1=:$(head -n 1 "$work/display$1")"
}

# Runs the command "$@" in the background until it sits idle (no CPU tick in
# 1 s) and prints its CPU time in ms and its peak memory in KiB.
cpu_until_idle() {
  "$@" >/dev/null 2>&1 &
  pid=$!
  pids="$pids $pid"
  last=-1
  now=$(cpu_ticks "$pid")
  while [ "$now" != "$last" ]; do
    last=$now
    waited sleep 1
    now=$(cpu_ticks "$pid")
  done
  echo "$(awk -v t="$now" -v hz="$(getconf CLK_TCK)" 'BEGIN { print t * 1000 / hz }') $(peak_kib "$pid")"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

cpu_ticks() {
  sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}
peak_kib() {
  awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"
}
median() {
  sort -n | awk '{ value[NR] = $1 }
    END { if (NR % 2) print value[(NR + 1) / 2]; else print (value[NR / 2] + value[NR / 2 + 1]) / 2 }'
}
# The median of one window_probe line.
probe_median() {
  sed -n 's/.* median \([0-9.]*\) .*/\1/p'
}

start_xvfb a
start_xvfb b
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
# The baseline on the renderer the game asks for.
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0

echo "Idle CPU and peak memory: 20 s ..." >&2
DISPLAY=$display_a "$battle" >/dev/null 2>&1 &
battle_pid=$!
DISPLAY=$display_b "$baseline" >/dev/null 2>&1 &
baseline_pid=$!
pids="$pids $battle_pid $baseline_pid"
waited sleep 2
battle_start=$(cpu_ticks "$battle_pid")
baseline_start=$(cpu_ticks "$baseline_pid")
started=$(date +%s%N)
waited sleep 20
battle_end=$(cpu_ticks "$battle_pid")
baseline_end=$(cpu_ticks "$baseline_pid")
ended=$(date +%s%N)
battle_peak=$(peak_kib "$battle_pid")
baseline_peak=$(peak_kib "$baseline_pid")
kill "$battle_pid" "$baseline_pid"
wait "$battle_pid" "$baseline_pid" 2>/dev/null || true
ticks=$(getconf CLK_TCK)
cpu() {
  awk -v used=$(($2 - $1)) -v ticks="$ticks" -v ns=$((ended - started)) \
    'BEGIN { printf "%.4f", used / ticks / (ns / 1e9) }'
}
battle_cpu=$(cpu "$battle_start" "$battle_end")
baseline_cpu=$(cpu "$baseline_start" "$baseline_end")

export DISPLAY="$display_a"
frames=$(($("$battle_sim" --trace --seed 26 | grep -c '^frame ') + 1))
echo "CPU per shown frame: 3 runs each of $frames frames ..." >&2
: >"$work/frames-battle"
: >"$work/frames-baseline"
for run in 1 2 3; do
  cpu_until_idle "$battle_sim" --window --seed 26 --pause-ms 0 >>"$work/frames-battle"
  cpu_until_idle "$baseline" "$frames" >>"$work/frames-baseline"
done
per_frame() {
  awk -v frames="$frames" '{ print $1 / frames }' "$1" | median
}
most_kib() {
  awk '{ print $2 }' "$1" | sort -n | tail -n 1
}
battle_frame_ms=$(per_frame "$work/frames-battle")
baseline_frame_ms=$(per_frame "$work/frames-baseline")
battle_frames_peak=$(most_kib "$work/frames-battle")
baseline_frames_peak=$(most_kib "$work/frames-baseline")

echo "Start-up: 15 runs each ..." >&2
: >"$work/start-battle"
: >"$work/start-text"
: >"$work/start-baseline"
for run in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do
  probe_median_of startup Untitled 1 -- "$battle" >>"$work/start-battle"
  probe_median_of startup sdl-baseline 1 -- "$baseline" >>"$work/start-baseline"
  probe_median_of startup Untitled 1 --text -- "$battle" >>"$work/start-text"
done
battle_start_ms=$(median <"$work/start-battle")
text_start_ms=$(median <"$work/start-text")
baseline_start_ms=$(median <"$work/start-baseline")

echo "Key latency: 30 presses ..." >&2
waited "$probe" keys Untitled 30 -- "$battle_sim" --window --seed 26 --pause-ms 60000 \
  >"$work/key-line"
key_line=$(cat "$work/key-line")
key_ms=$(echo "$key_line" | probe_median)

echo "Close latency: 15 runs each ..." >&2
: >"$work/close-battle"
: >"$work/close-baseline"
for run in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do
  probe_median_of close Untitled 1 --text -- "$battle" >>"$work/close-battle"
  probe_median_of close sdl-baseline 1 -- "$baseline" >>"$work/close-baseline"
done
battle_close_ms=$(median <"$work/close-battle")
baseline_close_ms=$(median <"$work/close-baseline")

# "yes" when $1 <= $2 (or < $2 with $3 = strict).
meets() {
  awk -v value="$1" -v limit="$2" -v strict="${3:-}" \
    'BEGIN { ok = strict ? value < limit : value <= limit; print ok ? "yes" : "**no**" }'
}
calc() {
  awk "BEGIN { printf \"$1\", $2 }"
}
cpu_goal=$(calc %.4f "$baseline_cpu + 0.005")
start_goal=$(calc %.1f "$baseline_start_ms * 1.2")
battle_mib=$(calc %.1f "$battle_peak / 1024")
baseline_mib=$(calc %.1f "$baseline_peak / 1024")
peak_goal=$(calc %.1f "$baseline_peak * 1.2 / 1024")
frame_goal=$(calc %.4f "$baseline_frame_ms * 1.2")
frames_peak_goal=$(calc %.1f "$baseline_frames_peak * 1.2 / 1024")

echo "| Figure | battle | baseline | goal | met |"
echo "| --- | ---: | ---: | --- | --- |"
echo "| CPU while idle in pauses (CPU s per wall s, over 20 s) | $battle_cpu | $baseline_cpu | ≤ $cpu_goal (baseline + 0.005) | $(meets "$battle_cpu" "$cpu_goal") |"
echo "| Start-up: exec to first presented frame (ms, median of 15) | $(calc %.1f "$battle_start_ms") | $(calc %.1f "$baseline_start_ms") | ≤ $start_goal (1.2 × baseline) | $(meets "$battle_start_ms" "$start_goal") |"
echo "| Start-up: exec to the first battle screen (ms, median of 15) | $(calc %.1f "$text_start_ms") | – | – | – |"
echo "| Peak memory (VmHWM, MiB) | $battle_mib | $baseline_mib | ≤ $peak_goal (1.2 × baseline) | $(meets "$battle_peak" "$(calc %.0f "$baseline_peak * 1.2")") |"
echo "| CPU per shown frame (battle-sim --window, $frames frames as fast as shown, ms, median of 3) | $(calc %.4f "$battle_frame_ms") | $(calc %.4f "$baseline_frame_ms") | ≤ $frame_goal (1.2 × baseline) | $(meets "$battle_frame_ms" "$frame_goal") |"
echo "| Peak memory of battle-sim showing them (VmHWM, MiB, most of 3) | $(calc %.1f "$battle_frames_peak / 1024") | $(calc %.1f "$baseline_frames_peak / 1024") | ≤ $frames_peak_goal (1.2 × baseline) | $(meets "$battle_frames_peak" "$(calc %.0f "$baseline_frames_peak * 1.2")") |"
echo "| Key latency: key press to next frame (ms, median of 30) | $(calc %.1f "$key_ms") | – | < 16 | $(meets "$key_ms" 16 strict) |"
echo "| Close latency: close request to process exit (ms, median of 15) | $(calc %.1f "$battle_close_ms") | $(calc %.1f "$baseline_close_ms") | < 16 | $(meets "$battle_close_ms" 16 strict) |"
echo
echo "Key presses: $key_line"
echo "Machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
echo "Packages: $(dpkg-query -W -f='${Package} ${Version}; ' xvfb libsdl2-2.0-0 libgl1-mesa-dri 2>/dev/null)"
