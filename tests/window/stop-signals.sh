#!/bin/sh
# SIGINT, SIGTERM and SIGHUP end the game the way closing its window does: at
# once (within 1 s), with status 0, on stderr only battle's replay line, and
# the window gone from the display. Each is sent to the game itself during its pauses, and
# SIGHUP also to a game waiting at "Press any key to continue" (battle-sim
# --window, seed 26, run to its end with --pause-ms 0).
#
# A shell starts a background command with SIGINT ignored; env puts back its
# default, as a terminal's Ctrl+C finds it.
#
#   stop-signals.sh BATTLE BATTLE-SIM SCREEN-GRID
set -u
script=stop-signals
battle=$1
battle_sim=$2
screen_grid=$3
. "$(dirname "$0")/xvfb-session.sh"

require_tools Xvfb xdotool xwininfo xprop import
"$battle_sim" --trace --seed 26 | tail -n 60 >"$work/end"
grep -q '^Press any key to continue' "$work/end" || fail "the game of seed 26 does not end"
start_xvfb
# Keeps Xvfb from starting afresh, and refusing clients, between the games.
xprop -root -spy >/dev/null 2>&1 &
also_started=$!

# Sends signal $1 to the game showing window $2 and checks how it ended; $3
# says when.
stop_with() {
  asked=$(now_ms)
  kill -"$1" "$game_pid" || fail "cannot send SIG$1"
  wait_for_game 5
  took=$(($(now_ms) - asked))
  [ "$game_status" = 0 ] || fail "SIG$1 $3: status '$game_status', want 0: $(cat "$work/game.err")"
  [ "$took" -lt 1000 ] || fail "SIG$1 $3: ended $took ms after the signal, want under 1000 ms"
  # battle tells how to replay its game; battle-sim says nothing.
  if [ "$program" = battle ]; then
    only_replay_line "$work/game.err" ||
      fail "SIG$1 $3: wrote to stderr: $(head -c 300 "$work/game.err")"
  else
    [ ! -s "$work/game.err" ] || fail "SIG$1 $3: wrote to stderr: $(head -c 300 "$work/game.err")"
  fi
  if xwininfo -id "$2" >/dev/null 2>&1; then fail "SIG$1 $3: the window is still there"; fi
  [ -z "$(xdotool search --name '^Untitled$' 2>/dev/null)" ] ||
    fail "SIG$1 $3: a window titled Untitled is still there"
  report="${report:+$report; }SIG$1 $3: ${took} ms"
}

report=
program=battle
for signal in INT TERM HUP; do
  start_game env --default-signal=INT "$battle"
  find_game_window >/dev/null || exit 1
  # Into the first battle's pauses; the window SDL first opens is replaced
  # once its renderer is made.
  sleep 1.5
  window=$(find_game_window) || exit 1
  stop_with "$signal" "$window" "during a pause"
done

program=battle-sim
start_game "$battle_sim" --window --seed 26 --pause-ms 0
window=$(find_game_window) || exit 1
expect_frame "$window" "$work/end" 60 "the final frame"
stop_with HUP "$window" "at the closing prompt"
echo "$script: ok ($report)"
