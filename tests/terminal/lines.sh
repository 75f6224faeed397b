#!/bin/sh
# battle-sim --lines in a terminal, as a screen reader follows it: plain lines,
# the battle log's, one frame's at a time; a key cuts a long pause short and
# is not echoed; Ctrl-C ends it with status 130 and the terminal's modes as
# they were; at the end the closing prompt waits for a key, which ends it
# with status 0.
#
#   lines.sh BATTLE-SIM
set -u
script=lines
sim=$1
. "$(dirname "$0")/tmux-session.sh"

"$sim" --record - --format txt --seed 7 | tail -n +2 >"$work/log" || fail "no battle log"

# Each second of pause lasts 20 s: only the keys bring the next lines.
start_pane 80 30 tmux-256color "$sim" --lines --seed 7 --pause-ms 20000
wait_for_text '^frame 1 ' 5
sleep 0.5
pane_text | grep -q '^frame 3 ' && fail "frame 3 came before any key"
started=$(now_ms)
# Frame 2 shows no new line; each key ends one pause (keys pressed before a
# pause do not count).
until pane_text | grep -q '^frame 3 '; do
  [ $(($(now_ms) - started)) -lt 5000 ] || fail "keys did not bring frame 3 within 5 s"
  tm send-keys x
  sleep 0.3
done
pane_text | grep '^frame ' >"$work/shown"
head -n "$(wc -l <"$work/shown")" "$work/log" | cmp -s - "$work/shown" ||
  fail "the pane's lines are not the log's: $(diff "$work/shown" "$work/log" | head -n 5)"
pane_text | grep -q x && fail "a key was echoed: $(pane_text)"
tm capture-pane -p -e | grep '^frame ' | grep -q "$(printf '\033')" &&
  fail "the lines come with colours or attributes"
echo "$script: ok, keys cut the pauses, the lines are the log's"

tm send-keys C-c
wait_for_status 5
[ "$status" = 130 ] || fail "after Ctrl-C the exit status is $status, want 130"
check_restored
echo "$script: ok after Ctrl-C"
tm kill-server

# The whole game at once, then the closing prompt waits for its key.
start_pane 80 30 tmux-256color "$sim" --lines --seed 7 --pause-ms 0
wait_for_text '^Press any key to continue$' 10
sleep 0.5
[ -s "$work/status" ] && fail "the game ended without its key"
tail -n 1 "$work/log" >"$work/last"
pane_text | grep -B1 '^Press any key' | head -n 1 | cmp -s - "$work/last" ||
  fail "the last line before the prompt is not the log's last"
tm send-keys y
wait_for_status 5
[ "$status" = 0 ] || fail "after the closing key the exit status is $status, want 0"
grep -q '[^-]echo ' "$work/stty" || fail "echo is still off: $(cat "$work/stty")"
grep -q '[^-]icanon' "$work/stty" || fail "line editing is still off: $(cat "$work/stty")"
echo "$script: ok at the end"
