#!/bin/sh
# Every game battle plays can be watched again: battle, under Xvfb, is
# photographed at a few of its pauses (a key cuts each short) and then ended
# with SIGTERM; the one line it leaves on stderr names a seed, and battle-sim
# --trace with that seed prints every photographed screen, in order.
#
#   replay-line.sh BATTLE BATTLE-SIM SCREEN-GRID
set -u
script=replay-line
battle=$1
battle_sim=$2
screen_grid=$3
. "$(dirname "$0")/../window/xvfb-session.sh"

require_tools Xvfb xdotool import
start_xvfb
open_game_window "$battle"
focus_window "$window"
shots=6
shot=1
sleep 1.2
while [ "$shot" -le "$shots" ]; do
  shoot "$window" "$work/shot$shot.ppm" || fail "cannot photograph the window"
  xdotool key space
  sleep 0.3
  shot=$((shot + 1))
done
kill -TERM "$game_pid"
wait_for_game 5
[ "$game_status" = 0 ] || fail "after SIGTERM battle ended with status '$game_status'"

line=$(cat "$work/game.err")
[ "$(wc -l <"$work/game.err")" = 1 ] || fail "want one line on stderr, got: $line"
seed=$(echo "$line" | sed -n 's/^battle: this game was seed \([0-9]*\); replay it with: battle-sim --window --seed \1$/\1/p')
[ -n "$seed" ] || fail "the line on stderr names no seed and replay command: $line"

write_trace "$seed" 60 "$work/trace"
seen=0
shot=1
while [ "$shot" -le "$shots" ]; do
  "$screen_grid" "$work/shot$shot.ppm" >"$work/grid" || fail "screenshot $shot cannot be read back"
  frame=$(awk 'NR == FNR { want[FNR] = $0; rows = FNR; next }
       /^frame / { if (same && count == rows) { print number; exit }
                   number = $2; count = 0; same = 1; next }
       { count++; if ($0 != want[count]) same = 0 }' "$work/grid" "$work/trace")
  [ -n "$frame" ] || fail "screenshot $shot is no frame of battle-sim --trace --seed $seed"
  [ "$frame" -ge "$seen" ] || fail "screenshot $shot is frame $frame, after frame $seen"
  seen=$frame
  shot=$((shot + 1))
done
echo "$script: ok (seed $seed replays the $shots screens, up to frame $seen)"
