#!/bin/sh
# Only a real key press cuts a pause short or answers the closing prompt. The
# fullscreen keys (F11, Alt+Enter), modifier and lock keys alone, the mouse,
# resizing the window and moving the focus away and back all leave a pause
# running its full length and the prompt waiting; a plain key then ends each
# at once. Durations are measured by pause-probe itself.
#
#   pause-keys.sh PAUSE-PROBE
set -u
script=pause-keys
probe=$1
here=$(dirname "$0")
. "$here/xvfb-session.sh"

require_tools Xvfb xdotool openbox xprop xwininfo
start_xvfb
start_window_manager
# Long enough for the steps below on a loaded machine: they must all happen
# inside the pause (about 3 s on a quiet one, over 10 s seen under load).
seconds=20
start_game "$probe" "$seconds" 2
window=$(find_game_window) || exit 1
root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')

# Waits up to $2 seconds for a line matching $1 in the probe's output.
wait_for_line() {
  tries=0
  until grep -q "$1" "$work/game.out"; do
    kill -0 "$game_pid" 2>/dev/null || fail "the probe ended early: $(cat "$work/game.err")"
    tries=$((tries + 1))
    [ "$tries" -le $(($2 * 20)) ] || fail "no '$1' within $2 s; the probe said: $(cat "$work/game.out")"
    sleep 0.05
  done
}

# How long the wait named $1 ("pause 1", "prompt") lasted, in milliseconds.
lasted() {
  sed -n "s/^$1 lasted \([0-9]*\) ms$/\1/p" "$work/game.out"
}

# Everything that is not a key press, as a user might do it during a wait.
not_key_presses() {
  xdotool key F11
  wait_for_size "$window" 1024x768
  xdotool key alt+Return
  wait_for_size "$window" 640x480
  for key in Shift_L Shift_R Control_L Control_R Alt_L Alt_R Super_L Caps_Lock Caps_Lock \
    Num_Lock Num_Lock; do
    xdotool key "$key"
  done
  xdotool mousemove --window "$window" 320 240 click 1 click 3 click 4 mousemove 10 10
  xdotool windowsize "$window" 800 600
  wait_for_size "$window" 800x600
  xdotool windowsize "$window" 640 480
  wait_for_size "$window" 640x480
  xdotool windowfocus --sync "$root"
  xdotool windowfocus --sync "$window"
}

xdotool windowfocus --sync "$window"
wait_for_line '^pause 1 begins$' 5
not_key_presses
[ -z "$(lasted 'pause 1')" ] ||
  fail "the steps took longer than the pause, which lasted $(lasted 'pause 1') ms"
wait_for_line '^pause 1 lasted' $((seconds + 2))
[ "$(lasted 'pause 1')" -ge $((seconds * 1000 - 50)) ] ||
  fail "pause 1 lasted $(lasted 'pause 1') ms of $((seconds * 1000)): cut short by a non-key"

wait_for_line '^pause 2 begins$' 2
sleep 0.5
xdotool key space
wait_for_line '^pause 2 lasted' 2
[ "$(lasted 'pause 2')" -lt 2000 ] ||
  fail "pause 2 lasted $(lasted 'pause 2') ms: the space key did not cut it short"

wait_for_line '^prompt begins$' 2
not_key_presses
sleep 1
grep -q '^prompt lasted' "$work/game.out" && fail "the prompt was answered by a non-key"
xdotool key a
wait_for_game 3
[ "$game_status" = 0 ] || fail "after the key the probe ended with status '$game_status'"
grep -q '^prompt lasted' "$work/game.out" || fail "the key did not answer the prompt"
echo "$script: ok (pause 1 lasted $(lasted 'pause 1') ms of $((seconds * 1000)) despite" \
  "F11, Alt+Enter, modifiers, mouse, resize and focus; pause 2 cut by space after" \
  "$(lasted 'pause 2') ms; prompt answered by 'a' after $(lasted 'prompt') ms)"
