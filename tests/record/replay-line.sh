#!/bin/sh
# Every game battle plays can be watched again: battle, under Xvfb, is
# photographed at a few of its pauses (a key cuts each short) and then ended
# with SIGTERM; the one line it leaves on stderr names a seed, and battle-sim
# --trace with that seed prints every photographed screen, in order. PATH
# holds no battle-sim: the line names the one beside battle by its path, and
# that command, run by a shell as printed, opens the same game's window.
#
#   replay-line.sh BATTLE BATTLE-SIM SCREEN-GRID
set -u
script=replay-line
battle=$1
battle_sim=$2
screen_grid=$3
. "$(dirname "$0")/../window/xvfb-session.sh"

require_tools Xvfb xdotool import
# PATH without any folder that holds a battle-sim, as in a fresh checkout.
search_path=
old_ifs=$IFS
IFS=:
for folder in $PATH; do
  [ -e "$folder/battle-sim" ] || search_path=${search_path:+$search_path:}$folder
done
IFS=$old_ifs
PATH=$search_path
export PATH
! command -v battle-sim >/dev/null 2>&1 || fail "cannot take battle-sim off PATH"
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
seed=$(echo "$line" | sed -n 's/^battle: this game was seed \([0-9]*\); replay it with: .* --window --seed \1$/\1/p')
[ -n "$seed" ] || fail "the line on stderr names no seed and replay command: $line"
replay=${line#*; replay it with: }
case $replay in
  battle-sim\ *) fail "the line names battle-sim, which PATH does not find: $line" ;;
esac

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

# The command as printed, run by a shell in this PATH: the game's window
# opens on its first frame.
extract_frame "$work/trace" 1 "$work/first"
start_game sh -c "exec $replay"
window=$(find_game_window) || exit 1
expect_frame "$window" "$work/first" 10 "the replay's first frame"
kill -TERM "$game_pid"
wait_for_game 5
[ "$game_status" = 0 ] || fail "after SIGTERM the replay ended with status '$game_status'"
echo "$script: ok (seed $seed replays the $shots screens, up to frame $seen; $replay opens it)"
