#!/bin/sh
# A still of one frame, --record F.png --at N, read back as a person would
# see it: decoded by ffmpeg, it is byte for byte the window's page of trace
# frame N (trace-raster), and the screenshot decoder reads it back into that
# frame's text and colours; --at takes a chapter as --from does; --scale K
# makes every pixel a K x K square (the 1x still scaled up by ffmpeg's nearest
# neighbour). The SVG still, drawn by Debian's headless Chromium at
# 640 x 480, is the same page to the pixel, and holds each row's text.
#
#   stills.sh BATTLE-SIM TRACE-RASTER SCREEN-GRID
set -u
script=stills
battle_sim=$1
trace_raster=$2
screen_grid=$3
work=$(mktemp -d)
browser_pid=
trap 'if [ -n "$browser_pid" ]; then kill "$browser_pid" 2>/dev/null; fi; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM HUP
fail() {
  echo "$script: FAIL: $*" >&2
  exit 1
}
command -v ffmpeg >/dev/null 2>&1 || fail "needs 'ffmpeg' (Debian package ffmpeg)"

seed=7
"$battle_sim" --trace --seed "$seed" >"$work/trace" || fail "battle-sim --trace failed"
last=$(grep -c '^frame ' "$work/trace")

# check AT FRAME: the still --at AT is trace frame FRAME.
check() {
  "$battle_sim" --record "$work/still.png" --overwrite --seed "$seed" --at "$1" ||
    fail "battle-sim --record --at '$1' failed"
  ffmpeg -v error -y -i "$work/still.png" -f rawvideo -pix_fmt rgb24 "$work/still.rgb" &&
    ffmpeg -v error -y -i "$work/still.png" "$work/still.ppm" ||
    fail "ffmpeg cannot read the still --at '$1'"
  awk -v number="$2" '/^frame / { on = ($2 == number) } on' "$work/trace" >"$work/frame"
  [ -s "$work/frame" ] || fail "the trace has no frame $2"
  "$trace_raster" <"$work/frame" >"$work/want.rgb" || fail "trace-raster failed"
  cmp -s "$work/want.rgb" "$work/still.rgb" ||
    fail "the still --at '$1' is not the window's page of frame $2 ($(wc -c <"$work/still.rgb") bytes)"
  "$screen_grid" "$work/still.ppm" "$work/frame" >"$work/differences" ||
    fail "the screen decoder reads the still --at '$1' otherwise than frame $2: $(head -n 5 "$work/differences")"
}
check 1 1
check 511 511
check "$last" "$last"
# Seed 7 meets Andariel at frame 278, the 11th chapter.
check "Andariel appears" 278
check "chapter 11" 278

# Scaled: each pixel of the 1x still a 3 x 3 square.
"$battle_sim" --record "$work/big.png" --seed "$seed" --at 511 --scale 3 ||
  fail "battle-sim --record --scale 3 failed"
ffmpeg -v error -y -i "$work/big.png" -f rawvideo -pix_fmt rgb24 "$work/big.rgb" ||
  fail "ffmpeg cannot read the scaled still"
"$battle_sim" --record "$work/small.png" --seed "$seed" --at 511 || fail "battle-sim --record failed"
ffmpeg -v error -y -i "$work/small.png" -vf scale=iw*3:ih*3:flags=neighbor -f rawvideo \
  -pix_fmt rgb24 "$work/scaled.rgb" || fail "ffmpeg cannot scale the still"
[ "$(wc -c <"$work/big.rgb")" = $((1920 * 1440 * 3)) ] || fail "the scaled still is not 1920 x 1440"
cmp -s "$work/scaled.rgb" "$work/big.rgb" || fail "the scaled still is not the still's pixels, 3 x 3 each"

# The SVG, as a browser draws it.
command -v chromium >/dev/null 2>&1 || fail "needs 'chromium' (Debian package chromium)"
"$battle_sim" --record "$work/still.svg" --seed "$seed" --at "Andariel appears" ||
  fail "battle-sim --record still.svg failed"
sandbox=
[ "$(id -u)" = 0 ] && sandbox=--no-sandbox
chromium --headless $sandbox --disable-gpu --hide-scrollbars --force-device-scale-factor=1 \
  --no-first-run --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" --window-size=640,480 --screenshot="$work/svg.png" \
  "file://$work/still.svg" >"$work/browser.log" 2>&1 &
browser_pid=$!
tries=0
while kill -0 "$browser_pid" 2>/dev/null; do
  tries=$((tries + 1))
  [ "$tries" -le 600 ] || fail "Chromium did not draw the SVG within 60 s"
  sleep 0.1
done
wait "$browser_pid"
browser_pid=
[ -s "$work/svg.png" ] || fail "Chromium made no screenshot: $(tail -n 3 "$work/browser.log")"
ffmpeg -v error -y -i "$work/svg.png" -f rawvideo -pix_fmt rgb24 "$work/svg.rgb" ||
  fail "ffmpeg cannot read Chromium's screenshot"
awk '/^frame / { on = ($2 == 278) } on' "$work/trace" >"$work/frame"
"$trace_raster" <"$work/frame" >"$work/want.rgb" || fail "trace-raster failed"
cmp -s "$work/want.rgb" "$work/svg.rgb" || fail "Chromium draws the SVG otherwise than the window's page of frame 278"
ffmpeg -v error -y -i "$work/svg.png" "$work/svg.ppm" || fail "ffmpeg cannot convert the screenshot"
"$screen_grid" "$work/svg.ppm" "$work/frame" >"$work/differences" ||
  fail "the screen decoder reads the SVG otherwise than frame 278: $(head -n 5 "$work/differences")"
# The text is there to select and search: each row of the frame, as text.
sed -n '2,31p' "$work/frame" | sed 's/ *$//' | grep -v '^$' | sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g' |
  while IFS= read -r text; do
    grep -qF ">$text</text>" "$work/still.svg" || { echo "$text"; break; }
  done >"$work/missing"
[ ! -s "$work/missing" ] || fail "the SVG lacks the row text \"$(cat "$work/missing")\""
echo "$script: ok (frames 1, 511, $last, two chapters, --scale 3, and the SVG in Chromium)"
