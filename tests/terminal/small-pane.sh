#!/bin/sh
# A pane smaller than 80 x 30 shows one line asking to enlarge it (and, when
# there is room, how), and the battle screen comes up as soon as it is large
# enough.
#
#   small-pane.sh BATTLE-SIM
set -u
script=small-pane
sim=$1
. "$(dirname "$0")/tmux-session.sh"

start_pane 70 20 tmux-256color "$sim" --terminal --seed 7 --pause-ms 3000
wait_for_text 'at least 80 x 30' 5
[ "$(pane_text | grep -c .)" = 1 ] || fail "want just the one request line: $(pane_text)"
! pane_text | grep -q 'Lvl' || fail "the battle screen shows in a 70 x 20 pane"

# Narrower panes get shorter wordings, each on its one line and naming the
# size the pane has.
for size in "60 12" "40 9" "24 200" "20 5"; do
  set -- $size
  tm resize-window -x "$1" -y "$2" || fail "tmux cannot resize the window to $1 x $2"
  wait_for_text "80 \{0,1\}x \{0,1\}30.*$1 \{0,1\}x \{0,1\}$2" 2
  [ "$(pane_text | grep -c .)" = 1 ] || fail "want one request line in $1 x $2: $(pane_text)"
done

tm resize-window -x 80 -y 30 || fail "tmux cannot resize the window"
wait_for_text '^ \{51\}Tavrin  *Lvl 1$' 2
! pane_text | grep -q '80 \{0,1\}x \{0,1\}30' || fail "the request stays on the screen: $(pane_text)"

# A pane 80 wide has room to say how to enlarge it: with resize when PATH
# finds it, else by its window.
mkdir "$work/bin" && printf '#!/bin/sh\n' >"$work/bin/resize" && chmod +x "$work/bin/resize" ||
  fail "cannot make a stand-in resize"
without_resize=
old_ifs=$IFS
IFS=:
for folder in $PATH; do
  [ -e "$folder/resize" ] || without_resize=${without_resize:+$without_resize:}$folder
done
IFS=$old_ifs
for case in "$work/bin:$without_resize|: run resize -s 30 80" "$without_resize|: enlarge its window"; do
  kill -KILL "$game_pid" 2>/dev/null
  tm kill-server >/dev/null 2>&1
  start_pane 80 24 tmux-256color env PATH="${case%%|*}" "$sim" --terminal --seed 7 --pause-ms 3000
  wait_for_text "^Please make the terminal at least 80 x 30 (it is 80 x 24)${case#*|}\$" 5
done
echo "$script: ok"
