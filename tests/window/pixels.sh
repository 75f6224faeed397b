#!/bin/sh
# What the window shows is exactly the frame battle-sim --trace prints for the
# same game: screenshots taken during pauses 1 to 92 of seed 26 (a key press
# moves on to the next pause) are decoded back into the 80 x 30 grid of
# characters and colours and compared cell by cell with the trace frames.
# Frames 2 on show brown text, frame 92 green: every colour the game uses.
#
#   pixels.sh BATTLE-SIM SCREEN-GRID
set -u
script=pixels
battle_sim=$1
screen_grid=$2
seed=26
last=92
. "$(dirname "$0")/xvfb-session.sh"

require_tools Xvfb xdotool import
write_trace "$seed" "$last" "$work/trace"
start_xvfb
start_game "$battle_sim" --window --seed "$seed" --pause-ms 5000
window=$(find_game_window) || exit 1
focus_window "$window"

frame=1
while :; do
  extract_frame "$work/trace" "$frame" "$work/expected"
  expect_frame "$window" "$work/expected" 4 "frame $frame"
  [ "$frame" -lt "$last" ] || break
  xdotool key space
  frame=$((frame + 1))
done
echo "$script: ok (frames 1 to $last of seed $seed match the trace)"
