#!/bin/sh
# The game's own colours on every kind of terminal, read back from what tmux
# shows at the end of a whole seeded game (brown "You WIN", bright white, all
# on the game's black): exact RGB on the direct-colour types, the nearest
# colour of the 256-colour cube on those of 256, ANSI colours with bold for
# the bright ones on those of 8 or 16, bold alone where there are no colours.
# The direct-colour types need the Debian package ncurses-term.
#
#   colours.sh BATTLE-SIM
set -u
script=colours
sim=$1
. "$(dirname "$0")/tmux-session.sh"

seed=3
"$sim" --trace --seed "$seed" --pauses 5000 >"$work/trace" || fail "battle-sim --trace failed"
last=$(grep '^frame' "$work/trace" | tail -n 1)
[ "${last##* }" = end ] || fail "the game of seed $seed does not end: $last"
frame_of "$work/trace" "$(echo "$last" | cut -d' ' -f2)" >"$work/end"
tail -n 30 "$work/end" | grep -q 6 || fail "the end frame of seed $seed has no brown"
# Without colours only bold tells the bright attributes.
{ head -n 30 "$work/end"; tail -n 30 "$work/end" | tr '0123456789abcdef' '0000000011111111'; } \
  >"$work/end.bold"

for case in xterm-direct:direct konsole-direct:direct vte-direct:direct kitty-direct:direct \
  tmux-direct:direct xterm-256color:cube tmux-256color:cube xterm-16color:ansi screen:ansi \
  linux:ansi vt100:none; do
  term=${case%%:*}
  depth=${case#*:}
  infocmp "$term" >/dev/null 2>&1 || fail "no terminfo entry for $term (Debian package ncurses-term)"
  expected=$work/end
  [ "$depth" = none ] && expected=$work/end.bold
  colour_depth=$depth
  start_pane 80 30 "$term" "$sim" --terminal --seed "$seed" --pause-ms 0
  wait_for_frame "$expected" 30
  tm send-keys q
  wait_for_status 5
  [ "$status" = 0 ] || fail "($term) exit status $status after the final key, want 0"
  echo "$script: ok with TERM=$term ($depth)"
  tm kill-server
done
