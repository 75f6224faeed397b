#!/bin/sh
# The GIF of a whole game, decoded by ffmpeg frame by frame, is byte for byte
# the window's page of every traced frame, and its delays add up to the
# frames times --pause-ms; the same for a clip, whose first frame is a whole
# page.
#
#   gif-frames.sh BATTLE-SIM TRACE-RASTER
set -u
script=gif-frames
battle_sim=$1
trace_raster=$2
work=$(mktemp -d)
raster_pid=
trap 'if [ -n "$raster_pid" ]; then kill "$raster_pid" 2>/dev/null; fi; rm -rf "$work"' EXIT
fail() {
  echo "$script: FAIL: $*" >&2
  exit 1
}
for tool in ffmpeg ffprobe cmp mkfifo; do
  command -v "$tool" >/dev/null 2>&1 || fail "needs '$tool' (Debian package ffmpeg)"
done

# check SEED PAUSE-MS [--from K --to L]
check() {
  seed=$1
  pause_ms=$2
  shift 2
  "$battle_sim" --record "$work/game.gif" --overwrite --seed "$seed" --pause-ms "$pause_ms" "$@" ||
    fail "battle-sim --record failed for seed $seed $*"
  # A GIF89a of 640 x 480 with a global palette of 16 colours (the flag and
  # size bits of byte 11), and no looping extension: it plays once.
  header=$(od -A n -t u1 -N 10 "$work/game.gif" | tr -s ' \n' ' ')
  [ "$header" = " 71 73 70 56 57 97 128 2 224 1 " ] ||
    fail "seed $seed $*: the GIF does not start as a 640 x 480 GIF89a: $header"
  packed=$(od -A n -t u1 -j 10 -N 1 "$work/game.gif" | tr -d ' \n')
  [ $((packed & 135)) = 131 ] || fail "seed $seed $*: no global palette of 16 colours (byte $packed)"
  if grep -q NETSCAPE2.0 "$work/game.gif"; then fail "seed $seed $*: the GIF loops"; fi
  first=1
  last=
  if [ $# -gt 0 ]; then
    first=$2
    last=$4
  fi
  "$battle_sim" --trace --seed "$seed" ${last:+--pauses "$last"} |
    awk -v first="$first" '/^frame / { on = ($2 >= first) } on' >"$work/trace" ||
    fail "battle-sim --trace failed"
  frames=$(grep -c '^frame ' "$work/trace")
  # Both pages streamed side by side: a whole game is over a gigabyte.
  rm -f "$work/expected.rgb"
  mkfifo "$work/expected.rgb"
  "$trace_raster" <"$work/trace" >"$work/expected.rgb" &
  raster_pid=$!
  ffmpeg -nostdin -v fatal -i "$work/game.gif" -fps_mode passthrough -f rawvideo -pix_fmt rgb24 - |
    cmp "$work/expected.rgb" - >"$work/cmp" 2>&1
  compared=$?
  # A difference stops the comparison, and so the raster too.
  wait "$raster_pid"
  rastered=$?
  raster_pid=
  if [ "$compared" != 0 ]; then
    byte=$(awk '/differ/ { print $5 + 0 } /EOF on/ { print "end" }' "$work/cmp")
    case "$byte" in
      end) fail "seed $seed $*: ffmpeg decodes another number of frames than the $frames traced: $(cat "$work/cmp")" ;;
      '') fail "seed $seed $*: cannot compare: $(cat "$work/cmp")" ;;
      *) fail "seed $seed $*: frame $(((byte - 1) / (640 * 480 * 3) + first)) differs from the window's page" ;;
    esac
  fi
  [ "$rastered" = 0 ] || fail "trace-raster failed"
  # Each frame's delay, in seconds as ffprobe reads them.
  total_ms=$(ffprobe -v error -select_streams v -show_entries packet=duration_time -of csv=p=0 \
    "$work/game.gif" | awk '{ total += $1 } END { printf "%d", total * 1000 + 0.5 }')
  [ "$total_ms" = $((frames * pause_ms)) ] ||
    fail "seed $seed $*: the delays add up to $total_ms ms, not $frames x $pause_ms"
  echo "$script: seed $seed $*: $frames frames equal, $total_ms ms"
}

check 7 1000
check 11 200 --from 300 --to 360
echo "$script: ok"
