#!/bin/sh
# battle-sim --channel in a terminal under tmux: it shows the first game of
# the --notable table from shortly before its moment, its page the game's own
# frame and its status line naming the game, its place in the table and its
# whole length ("game 1 of 4, frame F of T"); once played past the moment it
# moves on to the next game of the table.
#
#   terminal-channel.sh BATTLE-SIM
set -u
script=terminal-channel
sim=$1
. "$(dirname "$0")/../terminal/tmux-session.sh"
here=$(cd "$(dirname "$0")/../terminal" && pwd)

"$sim" --notable 40 --seed 3 >"$work/table" || fail "battle-sim --notable failed"
# The rows after the two header lines: what (words), seed, frame, figure.
first=$(sed -n 3p "$work/table")
second=$(sed -n 4p "$work/table")
[ -n "$second" ] || fail "the table has fewer than two games: $(cat "$work/table")"
seed1=$(echo "$first" | awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+$/) { print $i; exit } }')
moment1=$(echo "$first" | awk '{ n = 0; for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+$/ && ++n == 2) { print $i; exit } }')
seed2=$(echo "$second" | awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+$/) { print $i; exit } }')
games=$(($(wc -l <"$work/table") - 2))
# Each game's whole length, as its trace has it.
length1=$("$sim" --trace --seed "$seed1" | grep -c '^frame ')
length2=$("$sim" --trace --seed "$seed2" | grep -c '^frame ')

status_line() {
  pane_text | sed -n 31p
}

start_pane 80 31 tmux-256color "$sim" --channel --notable 40 --seed 3 --terminal
wait_for_text "seed $seed1 " 30
tm send-keys Space
wait_for_text "paused  seed $seed1 " 5
wait_for_text "^game 1 of $games, frame [0-9]* of $length1  1x  paused  seed $seed1.*  ? keys$" 5
shown=$(status_line | sed -n 's/^game 1 of [0-9]*, frame \([0-9]*\) of.*/\1/p')
[ -n "$shown" ] && [ "$shown" -lt "$moment1" ] && [ "$shown" -ge $((moment1 - 40)) ] ||
  fail "the channel starts game $seed1 at frame '$shown', not shortly before its moment $moment1"
"$sim" --trace --seed "$seed1" --pauses "$shown" >"$work/trace1" || fail "battle-sim --trace failed"
frame_of "$work/trace1" "$shown" >"$work/frame"
wait_for_frame "$work/frame" 5

# Played on to just past the moment (or to the game's end), the channel
# moves to the next game.
total=$length1
target=$((moment1 + 10))
[ "$target" -le "$total" ] || target=$total
target=$((target - 1))
tm send-keys g
for digit in $(echo "$target" | sed 's/./& /g'); do tm send-keys "$digit"; done
tm send-keys Enter
wait_for_text "^game 1 of $games, frame $target of $total  1x  paused  seed $seed1 " 5
tm send-keys Space
wait_for_text "^game 2 of $games, frame [0-9]* of $length2  1x  playing  seed $seed2 " 10
tm send-keys q
wait_for_status 5
[ "$status" = 0 ] || fail "q ended the channel with status $status"
check_restored
echo "$script: ok"
