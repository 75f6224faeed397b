#!/bin/sh
# However the game is stopped in the middle of a pause, the terminal comes
# back as it was: Ctrl-C (SIGINT), SIGTERM and SIGHUP end the program with
# status 128 + the signal. A pane that is closed under a game that ignores
# SIGHUP (as under nohup) ends it too, instead of leaving it spinning.
#
#   signals.sh BATTLE-SIM
set -u
script=signals
sim=$1
. "$(dirname "$0")/tmux-session.sh"

for stop in C-c TERM HUP; do
  start_pane 80 30 tmux-256color "$sim" --terminal --seed 11 --pause-ms 3000
  wait_for_text 'Lvl 1' 5
  case $stop in
    C-c) tm send-keys C-c; want=130 ;;
    TERM) kill -TERM "$game_pid"; want=143 ;;
    HUP) kill -HUP "$game_pid"; want=129 ;;
  esac
  wait_for_status 2
  [ "$status" = "$want" ] || fail "after $stop the exit status is $status, want $want"
  check_restored
  echo "$script: ok after $stop"
  tm kill-server
done

start_pane 80 30 tmux-256color sh -c 'trap "" HUP && exec "$0" "$@"' "$sim" --terminal --seed 11 \
  --pause-ms 3000
wait_for_text 'Lvl 1' 5
tm kill-pane
tries=0
while kill -0 "$game_pid" 2>/dev/null; do
  tries=$((tries + 1))
  [ "$tries" -le 40 ] || fail "the game goes on for 2 s after its terminal was closed"
  sleep 0.05
done
rm -f "$work/game.pid"
echo "$script: ok after the pane was closed"
