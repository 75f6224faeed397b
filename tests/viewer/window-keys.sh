#!/bin/sh
# The viewer in its window under Xvfb: after each key sequence of
# key-sequences.txt the window's top 640 x 480 pixels, read back into text,
# are --trace frame N exactly and the status line below them names N; ? shows
# the key card until the next key; the status line is dimmed; q
# quits with status 0, and so does closing the window.
#
#   window-keys.sh BATTLE-SIM SCREEN-GRID SEND-WINDOW-CLOSE
set -u
script=window-keys
sim=$1
battle_sim=$1
screen_grid=$2
send_close=$3
. "$(dirname "$0")/../window/xvfb-session.sh"

require_tools Xvfb xdotool import convert

write_frame() {
  extract_frame "$1" "$2" "$3"
}
# One screenshot serves the page and the status line read just after it.
page_is() {
  import -window "$window" -depth 8 "ppm:$work/whole.ppm" 2>/dev/null &&
    convert "$work/whole.ppm" -crop 640x480+0+0 +repage "ppm:$work/page.ppm" &&
    "$screen_grid" "$work/page.ppm" "$1" >/dev/null 2>&1
}
page_text() {
  import -window "$window" -depth 8 "ppm:$work/card-shot.ppm" 2>/dev/null &&
    convert "$work/card-shot.ppm" -crop 640x480+0+0 +repage "ppm:$work/card.ppm" &&
    "$screen_grid" "$work/card.ppm" 2>/dev/null | head -n 30
}
# The status row drawn as the first row of a page of its own, read back.
status_line() {
  import -window "$window" -depth 8 "ppm:$work/status-shot.ppm" 2>/dev/null &&
    convert "$work/status-shot.ppm" -crop 640x16+0+480 +repage -background black \
      -extent 640x480 "ppm:$work/status.ppm" 2>/dev/null &&
    "$screen_grid" "$work/status.ppm" 2>/dev/null | head -n 1 | sed 's/ *$//'
}
# As a keyboard makes them (XTest), to the focused window.
press() {
  xdotool key "$@"
}
. "$(dirname "$0")/watch-session.sh"

start_xvfb
start_game "$sim" --watch --seed "$seed"
window=$(find_game_window "Battle viewer") || exit 1
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "${WIDTH}x${HEIGHT}" = 640x496 ] || fail "the window measures ${WIDTH}x${HEIGHT}, not 640x496"
focus_window "$window"
play_key_table
check_key_card
# The status line is dimmed (dark grey, attribute 8), set apart from the page.
status_colours() {
  import -window "$window" -depth 8 "ppm:$work/dim-shot.ppm" 2>/dev/null &&
    convert "$work/dim-shot.ppm" -crop 640x16+0+480 +repage -background black -extent 640x480 \
      "ppm:$work/dim.ppm" 2>/dev/null &&
    "$screen_grid" "$work/dim.ppm" 2>/dev/null | sed -n 31p | tr -d '.'
}
tries=0
until colours=$(status_colours) && [ -n "$colours" ] && [ -z "$(echo "$colours" | tr -d 8)" ]; do
  tries=$((tries + 1))
  [ "$tries" -le 10 ] || fail "the status line is not all dark grey: '$colours'"
  sleep 0.1
done
press q
wait_for_game 5
[ "$game_status" = 0 ] || fail "q ended the viewer with status $game_status"

start_game "$sim" --watch --seed "$seed"
window=$(find_game_window "Battle viewer") || exit 1
wait_for_status_line "^frame " 10
"$send_close" "$window" || fail "could not ask the window to close"
wait_for_game 5
[ "$game_status" = 0 ] || fail "closing the window ended the viewer with status $game_status"

# A flood of keys: the viewer keeps up, showing where they lead, and a close
# asked for in the middle of it goes before the keys still queued.
start_game "$sim" --watch --seed "$seed"
window=$(find_game_window "Battle viewer") || exit 1
wait_for_status_line "^frame " 10
focus_window "$window"
# shellcheck disable=SC2046
xdotool key --delay 0 space $(yes Right | head -n 999)
started=$(now_ms)
wait_for_status_line "^frame 1000 of " 20
echo "$script: 1000 keys worked through $(($(now_ms) - started)) ms after the last was sent"
page_is "$(frame_file 1000)" || fail "after the flood the page is not frame 1000"
# shellcheck disable=SC2046
xdotool key --delay 0 $(yes Left | head -n 3000) &
flood_pid=$!
also_started="$also_started $flood_pid"
sleep 0.5
asked=$(now_ms)
"$send_close" "$window" || fail "could not ask the window to close"
wait_for_game 5
took=$(($(now_ms) - asked))
wait "$flood_pid" 2>/dev/null
[ "$game_status" = 0 ] || fail "closing in a flood ended the viewer with status $game_status"
# How soon is a benchmark's figure, not a pass mark: it is shown, not held.
echo "$script: closed $took ms after the request, in a flood of 3000 keys"
echo "$script: ok"
