#!/bin/sh
# The end of a game run with --pause-ms 0 (seed 26 ends after 1235 frames):
# the window shows the trace's final frame, with "Press any key to continue"
# on row 30 in the colour of the defeat message, brown (170, 85, 0); the game
# waits for a key, and a key press ends it with exit status 0.
#
#   game-end.sh BATTLE-SIM SCREEN-GRID
set -u
script=game-end
battle_sim=$1
screen_grid=$2
seed=26
prompt='Press any key to continue'
. "$(dirname "$0")/xvfb-session.sh"

require_tools Xvfb xdotool import
"$battle_sim" --trace --seed "$seed" | tail -n 60 >"$work/end"
start_xvfb
start_game "$battle_sim" --window --seed "$seed" --pause-ms 0
window=$(find_game_window) || exit 1
expect_frame "$window" "$work/end" 60 "the final frame"

# Read the prompt and the defeat message off the screen itself.
"$screen_grid" "$work/shot.ppm" >"$work/screen" || fail "cannot decode the final screenshot"
row30=$(sed -n 30p "$work/screen")
colours30=$(sed -n 60p "$work/screen")
case "$row30" in
  "$prompt "*) ;;
  *) fail "row 30 reads '$row30', want '$prompt'" ;;
esac
prompt_colours=$(printf '%s' "$colours30" | cut -c 1-${#prompt})
[ "$prompt_colours" = "$(printf '%s' "$prompt" | sed 's/[^ ]/6/g; s/ /./g')" ] ||
  fail "the prompt's colours are '$prompt_colours', want attribute 6 (brown) on every letter"
defeat_row=$(grep -n 'You died, you lose!' "$work/screen" | head -n 1 | cut -d: -f1)
[ -n "$defeat_row" ] || fail "no defeat message on the final screen"
defeat_text=$(sed -n "${defeat_row}p" "$work/screen")
before=${defeat_text%%You died*}
defeat_colour=$(sed -n "$((defeat_row + 30))p" "$work/screen" | cut -c $((${#before} + 1)))
[ "$defeat_colour" = 6 ] || fail "the defeat message is in colour '$defeat_colour', want 6 like the prompt"
convert "$work/shot.ppm" -crop "200x16+0+464" -unique-colors -depth 8 txt:- |
  grep -q '#AA5500' || fail "row 30 has no pixel of (170, 85, 0)"

# The game waits for a key, then ends.
sleep 0.5
kill -0 "$game_pid" 2>/dev/null || fail "the game ended without a key press"
focus_window "$window"
pressed=$(now_ms)
xdotool key space
wait_for_game 5
took=$(($(now_ms) - pressed))
[ "$game_status" = 0 ] || fail "after the key the game ended with status '$game_status', want 0: $(cat "$work/game.err")"
[ "$took" -lt 1000 ] || fail "the game took $took ms to end after the key, want under 1000 ms"
echo "$script: ok (prompt in brown like the defeat message; ended $took ms after the key)"
