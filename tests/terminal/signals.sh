#!/bin/sh
# However the game is stopped in the middle of a pause, the terminal comes
# back as it was: Ctrl-C (SIGINT), SIGTERM and SIGHUP end the program with
# status 128 + the signal. Every other signal whose default action ends the
# process (sent by kill, or a fault's, also caught by a handler) gives the
# terminal back and then ends it by that signal, status 128 + the signal as
# the shell reports it. A pane that is closed under a game that ignores SIGHUP
# (as under nohup) ends it too, instead of leaving it spinning. (SIGKILL
# cannot be caught: it leaves the terminal as the game set it.) With
# --viewer, the same holds for the viewer in the terminal (battle-sim --watch
# --terminal).
#
#   signals.sh BATTLE-SIM [--viewer]
# The arguments in $game_args / $play are split on spaces on purpose.
# shellcheck disable=SC2086
set -u
script=signals
sim=$1
# The arguments that play the game in the terminal (split on spaces).
play='--terminal --seed 11 --pause-ms 3000'
if [ "${2:-}" = --viewer ]; then
  script="signals --viewer"
  play='--watch --terminal --seed 11'
fi
. "$(dirname "$0")/tmux-session.sh"

for stop in C-c TERM HUP; do
  start_pane 80 30 tmux-256color "$sim" $play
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
  start_pane 80 30 tmux-256color sh -c 'ulimit -c 0 && exec "$0" "$@"' "$sim" $play
  wait_for_text 'Lvl 1' 5
  kill -"$number" "$game_pid"
  wait_for_status 2
  [ "$status" = $((128 + number)) ] ||
    fail "after SIG$name the exit status is $status, want $((128 + number))"
  check_restored
  tm kill-server
done
echo "$script: ok after every signal that ends the process"

start_pane 80 30 tmux-256color sh -c 'trap "" HUP && exec "$0" "$@"' "$sim" $play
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

# Ctrl-Z in a shell with job control: the shell gets the terminal back as it
# was; fg brings the game back, repainted whole.
tm kill-server >/dev/null 2>&1
# The last server may still be on its way out.
tries=0
until tm new-session -d -x 80 -y 30 "env TERM=tmux-256color PS1='prompt\$ ' bash --norc --noprofile -i" \
  2>/dev/null; do
  tries=$((tries + 1))
  [ "$tries" -le 20 ] || fail "tmux cannot start a session"
  sleep 0.1
done
wait_for_text '^prompt\$$' 5
tm send-keys "'$sim' $play" Enter
wait_for_text 'Lvl 1' 5
# The viewer is paused first, so that the page it repaints is the one it left.
[ "${2:-}" != --viewer ] || tm send-keys Space
tm send-keys C-z
wait_for_text 'Stopped' 2
[ "$(tm display-message -p '#{alternate_on} #{cursor_flag}')" = "0 1" ] ||
  fail "after Ctrl-Z the game's screen or hidden cursor stays"
tm send-keys "stty -a >'$work/stty'; fg" Enter
wait_for_text '^ \{51\}Ruxo  *Lvl 1$' 2
grep -q '[^-]echo ' "$work/stty" || fail "after Ctrl-Z echo is still off: $(cat "$work/stty")"
grep -q '[^-]icanon' "$work/stty" || fail "after Ctrl-Z line editing is still off: $(cat "$work/stty")"
[ "$(tm display-message -p '#{alternate_on}')" = 1 ] || fail "after fg the game is not on its screen"
tm send-keys C-c
wait_for_text '^prompt\$$' 2
echo "$script: ok after Ctrl-Z and fg"
