#!/bin/sh
# Keys in the window, with pauses of 5 s (seed 26):
# - a key pressed during a pause shows the next frame at once (within 1 s);
# - keys pressed before a pause began do not shorten it: two presses queued
#   while the game is stopped end one pause, and the next still lasts its 5 s;
# - holding a key down fast-forwards through the pauses by auto-repeat.
#
#   keys.sh BATTLE-SIM SCREEN-GRID
set -u
script=keys
battle_sim=$1
screen_grid=$2
seed=26
. "$(dirname "$0")/xvfb-session.sh"

require_tools Xvfb xdotool import
write_trace "$seed" 300 "$work/trace"
for frame in 1 2 3 4; do extract_frame "$work/trace" "$frame" "$work/frame$frame"; done
start_xvfb
open_game_window "$battle_sim" --window --seed "$seed" --pause-ms 5000
focus_window "$window"
expect_frame "$window" "$work/frame1" 4 "frame 1"

# A key during a pause.
pressed=$(now_ms)
xdotool key space
expect_frame "$window" "$work/frame2" 4 "frame 2 after a key"
waited=$(($(now_ms) - pressed))
[ "$waited" -lt 1000 ] || fail "frame 2 came $waited ms after the key, want under 1000 ms"

# Two presses while the game cannot read them: the first ends pause 2, the
# second was made before pause 3 began and must not shorten it.
kill -STOP "$game_pid"
xdotool key space space
sleep 0.2
kill -CONT "$game_pid"
wait_for_frame "$window" "$work/frame3" 2 ||
  fail "frame 3 not on screen after the first of two keys; the window shows frame '$(frame_on_screen "$window" "$work/trace")': the second key, pressed before pause 3 began, cut it short"
shown=$(now_ms)
sleep 3
frame=$(frame_on_screen "$window" "$work/trace")
[ "$frame" = 3 ] || fail "3 s into pause 3 the window shows frame '$frame', want 3: a key pressed before the pause shortened it"
expect_frame "$window" "$work/frame4" 4 "frame 4 at the end of pause 3"
lasted=$(($(now_ms) - shown))
[ "$lasted" -ge 4500 ] || fail "pause 3 lasted $lasted ms, want its 5000 ms"

# Holding a key down: auto-repeat runs through many pauses of 5 s in 2 s.
xdotool keydown space
sleep 2
xdotool keyup space
sleep 0.3
frame=$(frame_on_screen "$window" "$work/trace")
[ -n "$frame" ] || fail "after holding a key the window shows no frame of the trace"
[ "$frame" -ge 10 ] || fail "holding a key for 2 s got from frame 4 to frame $frame only, want 10 or more"
echo "$script: ok (a key: next frame after $waited ms; pause after early keys: $lasted ms; holding 2 s: frame 4 to $frame)"
