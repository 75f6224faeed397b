#!/bin/sh
# battle-sim --window --random-file plays the game of that file's numbers:
# its four frames are those --trace prints for the same file; when the game
# asks for more numbers than the file holds, the window closes and the
# program ends with status 0 and one line on stderr naming the file.
#
#   random-file.sh BATTLE-SIM SCREEN-GRID
set -u
script=random-file
battle_sim=$1
screen_grid=$2
. "$(dirname "$0")/xvfb-session.sh"

require_tools Xvfb xdotool import
# Twenty draws of one half: enough for four pauses, not for a fifth.
for draw in $(seq 20); do echo 8388608; done >"$work/numbers"
"$battle_sim" --trace --random-file "$work/numbers" >"$work/trace" 2>/dev/null
frames=$(grep -c '^frame' "$work/trace")
[ "$frames" = 4 ] || fail "the trace of the file has $frames frames, want 4"
start_xvfb
start_game "$battle_sim" --window --random-file "$work/numbers" --pause-ms 5000
window=$(find_game_window) || exit 1
focus_window "$window"
for frame in 1 2 3 4; do
  extract_frame "$work/trace" "$frame" "$work/expected"
  expect_frame "$window" "$work/expected" 4 "frame $frame"
  xdotool key space
done
wait_for_game 3
[ "$game_status" = 0 ] || fail "after the numbers ran out the game ended with status '$game_status', want 0"
lines=$(wc -l <"$work/game.err")
[ "$lines" = 1 ] || fail "want one line on stderr, got $lines: $(cat "$work/game.err")"
grep -q "^battle-sim: $work/numbers: the game asked for more than its 20 random numbers" \
  "$work/game.err" || fail "unexpected message: $(cat "$work/game.err")"
echo "$script: ok"
