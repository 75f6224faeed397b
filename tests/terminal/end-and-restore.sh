#!/bin/sh
# A whole seeded game without waiting (--pause-ms 0) ends on the screen that
# battle-sim --trace ends on, "Press any key to continue" on row 30; a key then
# ends the program with status 0 and the terminal is as it was before. The same
# when the numbers of a random file run out, with a word on stderr.
#
#   end-and-restore.sh BATTLE-SIM
set -u
script=end-and-restore
sim=$1
. "$(dirname "$0")/tmux-session.sh"

seed=3
"$sim" --trace --seed "$seed" >"$work/trace" || fail "battle-sim --trace failed"
last=$(grep '^frame' "$work/trace" | tail -n 1)
[ "${last##* }" = end ] || fail "the game of seed $seed does not end: $last"
frame_of "$work/trace" "$(echo "$last" | cut -d' ' -f2)" >"$work/end"
tail -n 31 "$work/end" | head -n 1 | grep -q '^Press any key to continue$' ||
  fail "the traced end frame has no prompt on row 30"

start_pane 80 30 tmux-256color "$sim" --terminal --seed "$seed" --pause-ms 0
wait_for_frame "$work/end" 30
# The prompt waits for its key.
sleep 0.5
[ ! -s "$work/status" ] || fail "the program ended without a key press (status $(cat "$work/status"))"
tm send-keys q
wait_for_status 5
[ "$status" = 0 ] || fail "exit status $status after the final key, want 0"
check_restored
echo "$script: ok at the end of a whole game"

# A random file that runs dry stops the game: the terminal comes back and the
# program says why, with status 0.
tm kill-server
awk 'BEGIN { for (i = 0; i < 40; i++) print (i * 7919) % 16777216 }' >"$work/short.random"
start_pane 80 30 tmux-256color "$sim" --terminal --random-file "$work/short.random" --pause-ms 0
wait_for_status 10
[ "$status" = 0 ] || fail "exit status $status after the random numbers ran out, want 0"
check_restored
tm capture-pane -p -J | grep -q 'more than its 40 random numbers' ||
  fail "no word of the random numbers: $(pane_text)"
echo "$script: ok when the random file runs dry"
