#!/bin/sh
# Closing the window (WM_DELETE_WINDOW, as a window manager's close button
# sends it) ends the game at once with exit status 0: during a pause of 5 s,
# and during the final "Press any key to continue" wait of a game run to its
# end with --pause-ms 0 (seed 26 ends after 1235 frames).
#
#   close.sh BATTLE-SIM SCREEN-GRID SEND-WINDOW-CLOSE
set -u
script=close
battle_sim=$1
screen_grid=$2
send_close=$3
seed=26
. "$(dirname "$0")/xvfb-session.sh"

require_tools Xvfb xdotool import
write_trace "$seed" 1 "$work/first"
extract_frame "$work/first" 1 "$work/frame1"
"$battle_sim" --trace --seed "$seed" | tail -n 60 >"$work/end"
grep -q '^Press any key to continue' "$work/end" || fail "the game of seed $seed does not end"
start_xvfb

# Closes the game's window $1 and checks that the game ends within 1 s with
# status 0; $2 says when.
close_now() {
  asked=$(now_ms)
  "$send_close" "$1" || fail "could not ask the window to close"
  wait_for_game 5
  took=$(($(now_ms) - asked))
  [ "$game_status" = 0 ] || fail "closed $2, the game ended with status '$game_status', want 0: $(cat "$work/game.err")"
  [ "$took" -lt 1000 ] || fail "closed $2, the game took $took ms to end, want under 1000 ms"
}

open_game_window "$battle_sim" --window --seed "$seed" --pause-ms 5000
expect_frame "$window" "$work/frame1" 4 "frame 1"
close_now "$window" "during a pause"
during_pause=$took

open_game_window "$battle_sim" --window --seed "$seed" --pause-ms 0
expect_frame "$window" "$work/end" 60 "the final frame"
close_now "$window" "at \"Press any key to continue\""
echo "$script: ok (ended $during_pause ms after the close during a pause, $took ms after the close at the end)"
