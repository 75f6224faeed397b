#!/bin/sh
# The game takes no arguments and ignores any given: started with options and
# words it has never heard of, it opens its window titled "Untitled" at
# 640 x 480 as usual, says nothing on stdout and only its replay line on stderr, ends with status 0
# when the window is closed.
#
#   arguments-ignored.sh BATTLE SEND-WINDOW-CLOSE
set -u
script=arguments-ignored
battle=$1
send_close=$2
. "$(dirname "$0")/xvfb-session.sh"

require_tools Xvfb xdotool
start_xvfb
start_game "$battle" --foo bar --help --version -x -- "$(printf 'caf\303\251 \001')"
find_game_window >/dev/null || exit 1
sleep 1
window=$(find_game_window) || exit 1
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "${WIDTH}x${HEIGHT}" = 640x480 ] || fail "the window measures ${WIDTH}x${HEIGHT}, not 640x480"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended by itself: $(cat "$work/game.err")"
"$send_close" "$window" || fail "could not ask the window to close"
wait_for_game 5
[ "$game_status" = 0 ] || fail "after the close the game ended with status '$game_status', want 0"
[ ! -s "$work/game.out" ] || fail "the game wrote to stdout: $(head -c 200 "$work/game.out")"
# Only the line that tells how to replay the game.
grep -Eqx 'battle: this game was seed [0-9]+; replay it with: battle-sim --window --seed [0-9]+' "$work/game.err" &&
  [ "$(wc -l <"$work/game.err")" = 1 ] || fail "the game wrote to stderr: $(head -c 200 "$work/game.err")"
echo "$script: ok"
