#!/bin/sh
# Without a display but in a terminal, battle plays in the terminal, and
# Ctrl-C gives the terminal back, then names the game's seed.
#
#   battle-without-display.sh BATTLE
set -u
script=battle-without-display
battle=$1
. "$(dirname "$0")/tmux-session.sh"

start_pane 80 30 tmux-256color env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$battle"
wait_for_text '^ *[0-9]* / [0-9]* *[0-9]$' 5
for hero in Tavrin Yolva Gruvash Ruxo; do
  pane_text | grep -q "^ \{51\}$hero  *Lvl [0-9]" || fail "no $hero in the party panel: $(pane_text)"
done
tm send-keys C-c
wait_for_status 2
[ "$status" = 130 ] || fail "after Ctrl-C the exit status is $status, want 130"
check_restored
# Once the terminal is back, the line that tells how to replay the game.
wait_for_text '^battle: this game was seed [0-9]*; replay it with' 5
echo "$script: ok"
