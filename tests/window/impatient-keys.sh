#!/bin/sh
# An impatient player in front of the window, with the game's own pauses of
# 1 s (battle-sim --window, seed 9, a game that never ends):
# - a key held down for 10 s fast-forwards through the pauses by auto-repeat,
#   far beyond the ten frames that 10 s of pauses would show;
# - 300 presses in about a second fast-forward again;
# after both the game still runs, still answers a single key with the next
# frame, and still ends at a close with status 0.
#
#   impatient-keys.sh BATTLE-SIM SCREEN-GRID SEND-WINDOW-CLOSE
set -u
script=impatient-keys
battle_sim=$1
screen_grid=$2
send_close=$3
seed=9
. "$(dirname "$0")/xvfb-session.sh"

require_tools Xvfb xdotool import
write_trace "$seed" 3000 "$work/trace"
extract_frame "$work/trace" 1 "$work/frame1"
start_xvfb
open_game_window "$battle_sim" --window --seed "$seed" --pause-ms 1000
focus_window "$window"
expect_frame "$window" "$work/frame1" 4 "frame 1"

# Prints the frame the window shows now, failing when it shows none or the
# game has ended.
current_frame() {
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended $1: $(cat "$work/game.err")"
  shown=$(frame_on_screen "$window" "$work/trace")
  [ -n "$shown" ] || fail "$1 the window shows no frame of the trace"
  echo "$shown"
}

# Held down for 10 s, looking in on the game every 2 s. Xvfb repeats a held
# key by itself, 25 times a second after 660 ms.
xdotool keydown space
held=0
while [ "$held" -lt 10 ]; do
  sleep 2
  held=$((held + 2))
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended $held s into holding a key"
done
xdotool keyup space
sleep 0.3
after_hold=$(current_frame "after holding a key for 10 s")
[ "$after_hold" -ge 60 ] ||
  fail "holding a key for 10 s got from frame 1 to frame $after_hold only, want 60 or more"

# 300 presses as fast as xdotool makes them.
keys=$(awk 'BEGIN { for (i = 0; i < 300; i++) printf "space " }')
started=$(now_ms)
# shellcheck disable=SC2086  # one word per key
xdotool key --delay 1 $keys
pressing=$(($(now_ms) - started))
sleep 0.3
after_burst=$(current_frame "after 300 presses")
[ "$after_burst" -ge $((after_hold + 20)) ] ||
  fail "300 presses in $pressing ms got from frame $after_hold to frame $after_burst only, want 20 more or more"

# Still answering: one key shows the next frame at once, well before its
# pause of 1 s is over.
sleep 0.2
before=$(current_frame "before a single key")
xdotool key space
sleep 0.5
next=$(current_frame "after a single key")
[ "$next" -gt "$before" ] || fail "a single key after the rush left frame $before on the screen"

"$send_close" "$window" || fail "could not ask the window to close"
wait_for_game 5
[ "$game_status" = 0 ] || fail "after the close the game ended with status '$game_status', want 0: $(cat "$work/game.err")"
[ ! -s "$work/game.err" ] || fail "the game wrote to stderr: $(head -c 300 "$work/game.err")"
echo "$script: ok (held 10 s: frame 1 to $after_hold; 300 presses in $pressing ms: to $after_burst; one key: $before to $next)"
