#!/bin/sh
# However the game is stopped in the middle of a pause, the terminal comes
# back as it was: Ctrl-C (SIGINT), SIGTERM and SIGHUP end the program with
# status 128 + the signal. Every other signal whose default action ends the
# process (sent by kill, or a fault's, also caught by a handler) gives the
# terminal back and then ends it by that signal, status 128 + the signal as
# the shell reports it. A pane that is closed under a game that ignores SIGHUP
# (as under nohup) ends it too, instead of leaving it spinning. (SIGKILL
# cannot be caught: it leaves the terminal as the game set it.)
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

# Linux's numbers; 34 and 64 are the first and last real-time signals.
for case in QUIT:3 ILL:4 TRAP:5 ABRT:6 BUS:7 FPE:8 USR1:10 SEGV:11 USR2:12 PIPE:13 ALRM:14 \
  STKFLT:16 XCPU:24 XFSZ:25 VTALRM:26 PROF:27 IO:29 PWR:30 SYS:31 RTMIN:34 RTMIN+5:39 RTMAX:64; do
  name=${case%%:*}
  number=${case#*:}
  # No core dump lands in the current directory.
  start_pane 80 30 tmux-256color sh -c 'ulimit -c 0 && exec "$0" "$@"' "$sim" --terminal --seed 11 \
    --pause-ms 3000
  wait_for_text 'Lvl 1' 5
  kill -"$number" "$game_pid"
  wait_for_status 2
  [ "$status" = $((128 + number)) ] ||
    fail "after SIG$name the exit status is $status, want $((128 + number))"
  check_restored
  tm kill-server
done
echo "$script: ok after every signal that ends the process"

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
