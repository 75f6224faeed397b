#!/bin/sh
# Closing the window (WM_DELETE_WINDOW) at 50 random moments always ends the
# program at once, within 1 s, with status 0 and on stderr at most battle's
# replay line: 25 times the game itself (mostly during its pauses of 1 s) and 25 times a game that
# never pauses (battle-sim --window --pause-ms 0, seed 9, which never ends),
# so that the close arrives while a frame is being drawn. The moments are
# drawn from a seed that the output names; CLOSE_SEED repeats a run.
#
#   close-any-moment.sh BATTLE BATTLE-SIM SEND-WINDOW-CLOSE
set -u
script=close-any-moment
battle=$1
battle_sim=$2
send_close=$3
. "$(dirname "$0")/xvfb-session.sh"

require_tools Xvfb xdotool xprop
seed=${CLOSE_SEED:-$(date +%s)}
# 50 waits of 0 to 800 ms after the window appeared.
awk -v seed="$seed" 'BEGIN { srand(seed); for (i = 0; i < 50; i++) print int(rand() * 800) }' \
  >"$work/moments"
start_xvfb
# Xvfb starts afresh whenever its last client leaves, and refuses clients
# meanwhile; a client that stays connected keeps it up between the rounds.
xprop -root -spy >/dev/null 2>&1 &
also_started=$!

slowest=0
round=0
while read -r moment; do
  round=$((round + 1))
  if [ $((round % 2)) = 1 ]; then
    what="battle, $moment ms after its window appeared"
    start_game "$battle"
  else
    what="battle-sim --pause-ms 0, $moment ms after its window appeared"
    start_game "$battle_sim" --window --seed 9 --pause-ms 0
  fi
  find_game_window >/dev/null || exit 1
  sleep "$(awk -v ms="$moment" 'BEGIN { printf "%.3f", ms / 1000 }')"
  # Looked up again: the window SDL first opens is replaced once its
  # renderer is made.
  window=$(find_game_window) || exit 1
  asked=$(now_ms)
  "$send_close" "$window" || fail "round $round ($what): could not ask the window to close"
  wait_for_game 5
  took=$(($(now_ms) - asked))
  [ "$game_status" = 0 ] ||
    fail "round $round ($what, close seed $seed): status '$game_status', want 0: $(cat "$work/game.err")"
  [ "$took" -lt 1000 ] ||
    fail "round $round ($what, close seed $seed): ended $took ms after the close, want under 1000 ms"
  # battle tells how to replay its game; battle-sim says nothing.
  if [ $((round % 2)) = 1 ]; then
    only_replay_line "$work/game.err" ||
      fail "round $round ($what): wrote to stderr: $(head -c 300 "$work/game.err")"
  else
    [ ! -s "$work/game.err" ] ||
      fail "round $round ($what): wrote to stderr: $(head -c 300 "$work/game.err")"
  fi
  [ "$took" -le "$slowest" ] || slowest=$took
done <"$work/moments"
[ "$round" = 50 ] || fail "only $round rounds ran"
echo "$script: ok (50 closes with close seed $seed, the slowest ended $slowest ms after its close)"
