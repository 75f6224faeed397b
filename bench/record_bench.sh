#!/bin/sh
# battle-sim --record beside the tools one would use instead, on the same
# whole game in the same run. Prints a Markdown table.
#
#   bench/record_bench.sh [BUILD-DIR] [SEED] [BASELINE-BATTLE-SIM]
#                                               (defaults: build, 7, none)
#
# - .cast: battle-sim --record against `asciinema rec` capturing battle-sim
#   --terminal playing the same seed in an 80 x 30 tmux pane (--pause-ms 0,
#   ended with a key at its closing prompt). Size of each recording; time of
#   battle-sim --record, best of 5.
# - .gif: battle-sim --record against ffmpeg's best 16-colour GIF of the same
#   frames: the window's pages (tests' trace-raster) as raw video at one frame
#   a second, palettegen (16 colours, whole-stream statistics) then paletteuse
#   with no dithering and rectangle diffs, two passes. Time of ffmpeg's two
#   passes alone, from frames already in memory (/dev/shm), against the whole
#   of battle-sim --record, which plays the game too; best of 3 each.
# - .png: battle-sim --record --at the middle frame against ImageMagick's
#   convert of the same page from raw RGB (Debian package imagemagick); the
#   .svg of the same frame, whose size alone is shown (Debian's convert has
#   no SVG writer of its own: it writes the raw pixels under that name).
set -eu
build=${1:-build}
seed=${2:-7}
baseline=${3:-}
battle_sim=$build/sim/battle-sim
trace_raster=$build/tests/record/trace-raster
for program in "$battle_sim" "$trace_raster" ${baseline:+"$baseline"}; do
  [ -x "$program" ] || {
    echo "record_bench: $program is missing: build $build first" >&2
    exit 1
  }
done
for tool in asciinema tmux ffmpeg convert; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "record_bench: needs $tool (scripts/install-deps.sh test)" >&2
    exit 1
  }
done
work=$(mktemp -d)
frames=$(mktemp -d /dev/shm/record-bench.XXXXXX)
socket="record-bench-$$"
tm() {
  tmux -L "$socket" -f /dev/null "$@"
}
trap 'tm kill-server >/dev/null 2>&1; rm -rf "$work" "$frames"' EXIT

# Milliseconds of the fastest of $1 runs of the rest of the command line.
best_ms() {
  runs=$1
  shift
  best=
  i=0
  while [ "$i" -lt "$runs" ]; do
    start=$(date +%s%N)
    "$@" >/dev/null
    took=$((($(date +%s%N) - start) / 1000000))
    if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
    i=$((i + 1))
  done
  echo "$best"
}

size() {
  wc -c <"$1" | tr -d ' '
}

# --- .cast
cast_ms=$(best_ms 5 "$battle_sim" --record "$work/ours.cast" --seed "$seed" --overwrite)
tm new-session -d -x 80 -y 30 \
  "asciinema rec -q --overwrite -c '$battle_sim --terminal --seed $seed --pause-ms 0' '$work/asciinema.cast'; touch '$work/recorded'; exec sleep 600"
tries=0
until tm capture-pane -p | grep -q 'Press any key to continue'; do
  tries=$((tries + 1))
  [ "$tries" -le 1200 ] || {
    echo "record_bench: the terminal game did not reach its end within 120 s" >&2
    exit 1
  }
  sleep 0.1
done
tm send-keys x
tries=0
until [ -e "$work/recorded" ]; do
  tries=$((tries + 1))
  [ "$tries" -le 300 ] || {
    echo "record_bench: asciinema did not finish within 30 s" >&2
    exit 1
  }
  sleep 0.1
done

# --- .gif
gif_ms=$(best_ms 3 "$battle_sim" --record "$work/ours.gif" --seed "$seed" --overwrite)
gif_rows=
if command -v gifsicle >/dev/null 2>&1; then
  gifsicle -O3 "$work/ours.gif" -o "$work/gifsicle.gif"
  gif_rows="| .gif size against gifsicle -O3 | $(size "$work/ours.gif") bytes | gifsicle -O3 of it: $(size "$work/gifsicle.gif") bytes | $(awk -v a="$(size "$work/ours.gif")" -v b="$(size "$work/gifsicle.gif")" 'BEGIN { printf "%.3f", a / b }') |
"
fi
if [ -n "$baseline" ]; then
  ours_ms= base_ms=
  run=0
  while [ "$run" -lt 3 ]; do
    took=$(best_ms 1 "$battle_sim" --record "$work/ours.gif" --seed "$seed" --overwrite)
    if [ -z "$ours_ms" ] || [ "$took" -lt "$ours_ms" ]; then ours_ms=$took; fi
    took=$(best_ms 1 "$baseline" --record "$work/baseline.gif" --seed "$seed" --overwrite)
    if [ -z "$base_ms" ] || [ "$took" -lt "$base_ms" ]; then base_ms=$took; fi
    run=$((run + 1))
  done
  gif_rows="$gif_rows| .gif size against the baseline | $(size "$work/ours.gif") bytes | $baseline: $(size "$work/baseline.gif") bytes | $(awk -v a="$(size "$work/ours.gif")" -v b="$(size "$work/baseline.gif")" 'BEGIN { printf "%.3f", a / b }') |
| .gif time against the baseline | $ours_ms ms | $baseline: $base_ms ms | $(awk -v a="$ours_ms" -v b="$base_ms" 'BEGIN { printf "%.2f", a / b }') |
"
fi
"$battle_sim" --trace --seed "$seed" | "$trace_raster" >"$frames/pages.rgb"
count=$(($(size "$frames/pages.rgb") / (640 * 480 * 3)))
ffmpeg_gif() {
  ffmpeg -nostdin -v error -y -f rawvideo -pix_fmt rgb24 -s 640x480 -r 1 -i "$frames/pages.rgb" \
    -vf palettegen=max_colors=16:stats_mode=full "$work/palette.png" &&
    ffmpeg -nostdin -v error -y -f rawvideo -pix_fmt rgb24 -s 640x480 -r 1 -i "$frames/pages.rgb" \
      -i "$work/palette.png" -lavfi paletteuse=dither=none:diff_mode=rectangle -loop -1 \
      "$work/ffmpeg.gif"
}
ffmpeg_ms=$(best_ms 3 ffmpeg_gif)

# --- .png: a still of the middle frame against ImageMagick's convert of the
# same page (it too picks the fewest bits a pixel the colours need).
middle=$(((count + 1) / 2))
"$battle_sim" --record "$work/ours.png" --seed "$seed" --at "$middle" --overwrite
page=$(((middle - 1) * 640 * 480 * 3))
tail -c +$((page + 1)) "$frames/pages.rgb" | head -c $((640 * 480 * 3)) >"$frames/middle.rgb"
convert -size 640x480 -depth 8 "rgb:$frames/middle.rgb" "$work/convert.png"
"$battle_sim" --record "$work/ours.svg" --seed "$seed" --at "$middle" --overwrite

cat <<TABLE
Seed $seed, $count frames.

| recording | battle-sim --record | the other tool | ratio |
| --- | --- | --- | --- |
| .cast size | $(size "$work/ours.cast") bytes | asciinema rec of --terminal: $(size "$work/asciinema.cast") bytes | $(awk -v a="$(size "$work/ours.cast")" -v b="$(size "$work/asciinema.cast")" 'BEGIN { printf "%.2f", a / b }') |
| .cast time | $cast_ms ms | | |
| .gif size | $(size "$work/ours.gif") bytes | ffmpeg palettegen/paletteuse: $(size "$work/ffmpeg.gif") bytes | $(awk -v a="$(size "$work/ours.gif")" -v b="$(size "$work/ffmpeg.gif")" 'BEGIN { printf "%.2f", a / b }') |
| .gif time | $gif_ms ms | ffmpeg, two passes: $ffmpeg_ms ms | $(awk -v a="$gif_ms" -v b="$ffmpeg_ms" 'BEGIN { printf "%.2f", a / b }') |
${gif_rows}| .svg size (frame $middle) | $(size "$work/ours.svg") bytes | | |
| .png size (frame $middle) | $(size "$work/ours.png") bytes | convert: $(size "$work/convert.png") bytes | $(awk -v a="$(size "$work/ours.png")" -v b="$(size "$work/convert.png")" 'BEGIN { printf "%.2f", a / b }') |
TABLE
