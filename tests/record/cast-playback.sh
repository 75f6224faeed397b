#!/bin/sh
# The asciicast played for real: the output of its first K events, written
# by Debian's asciinema (asciinema cat) into an 80 x 30 tmux pane whose own
# background is white, is trace frame K in text and colour, every cell of
# the page on the game's black and in its exact colour; for several K of a
# whole game and of a clip, the last frames included. On a terminal, a whole
# game's recording shows its progress.
#
# The pane is read as a person sees it: a tmux client attached to it draws
# it inside a second tmux pane (a terminal type without background colour
# erase, so that every cell is drawn), and that pane is read back cell by
# cell. tmux's own capture of the first pane leaves out cells that were only
# ever erased.
#
#   cast-playback.sh BATTLE-SIM DECODE-COLOURS.AWK
set -u
script=cast-playback
battle_sim=$1
decode_colours=$2
work=$(mktemp -d)
# Servers of their own for each pane shown: the one the cast plays in, and
# the one whose pane shows it.
shown=0
tin() {
  tmux -L "battle-$script-$$-$shown-in" -f /dev/null "$@"
}
tout() {
  tmux -L "battle-$script-$$-$shown-out" -f /dev/null "$@"
}
stop_servers() {
  tout kill-server >/dev/null 2>&1
  tin kill-server >/dev/null 2>&1
}
trap 'stop_servers; rm -rf "$work"' EXIT
# Interrupted, it still stops its servers, through the exit.
trap 'exit 130' INT TERM HUP
fail() {
  echo "$script: FAIL: $*" >&2
  exit 1
}
for tool in tmux asciinema; do
  command -v "$tool" >/dev/null 2>&1 || fail "needs '$tool' (Debian packages tmux, asciinema)"
done

# show CAST K TRACE FRAME: plays the first K output events of CAST in a fresh
# pane and compares the pane with frame FRAME of TRACE.
show() {
  cast=$1
  events=$2
  trace=$3
  frame=$4
  awk -v k="$events" 'NR == 1 { print; next } /^\[[^,]*, *"o"/ { if (++n > k) exit } { print }' \
    "$cast" >"$work/part.cast"
  awk -v number="$frame" '/^frame / { on = ($2 == number); next } on' "$trace" >"$work/frame"
  [ "$(wc -l <"$work/frame")" = 60 ] || fail "the trace has no frame $frame"
  sed -n '1,30p' "$work/frame" | sed 's/ *$//' >"$work/want.text"
  sed -n '31,60p' "$work/frame" | sed 's/\.*$//' >"$work/want.colours"
  stop_servers
  shown=$((shown + 1))
  tin new-session -d -x 80 -y 30 "asciinema cat '$work/part.cast' 2>'$work/asciinema.err'; echo \$? >'$work/shown'; exec sleep 600" \; \
    set -g window-style bg=white \; set -g status off ||
    fail "tmux cannot start a session"
  tout new-session -d -x 80 -y 30 \; set -g default-terminal tmux-direct \; set -g status off ||
    fail "tmux cannot start the session that shows the pane"
  tout respawn-pane -k "exec tmux -L 'battle-$script-$$-$shown-in' -f /dev/null attach" ||
    fail "tmux cannot attach to the pane"
  tries=0
  while :; do
    if [ -s "$work/shown" ]; then
      [ "$(cat "$work/shown")" = 0 ] || fail "asciinema cat failed: $(cat "$work/asciinema.err")"
      tout capture-pane -p | sed 's/ *$//' >"$work/got.text"
      tout capture-pane -p -e -N | awk -v depth=direct -f "$decode_colours" >"$work/got.cells"
      sed 's/\.*$//' "$work/got.cells" >"$work/got.colours"
      # Every one of the 30 x 80 cells, blank or not, is on the game's black.
      whole=$(awk 'length($0) == 80 && !/!/ { n++ } END { print n + 0 }' "$work/got.cells")
      if [ "$whole" = 30 ] && cmp -s "$work/want.text" "$work/got.text" &&
        cmp -s "$work/want.colours" "$work/got.colours"; then
        break
      fi
    fi
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || fail "$events events of $cast do not show frame $frame:
$(diff "$work/want.text" "$work/got.text" | head -n 8)
$(diff "$work/want.colours" "$work/got.colours" | head -n 8)
rows wholly on the game's black: $whole of 30 ('!' is another background)"
    sleep 0.05
  done
  rm -f "$work/shown"
  stop_servers
}

seed=7
"$battle_sim" --record "$work/game.cast" --seed "$seed" || fail "battle-sim --record failed"
"$battle_sim" --trace --seed "$seed" >"$work/trace" || fail "battle-sim --trace failed"
last=$(grep -c '^frame ' "$work/trace")
for k in 1 2 3 178 511 1011 $((last - 1)) "$last"; do
  show "$work/game.cast" "$k" "$work/trace" "$k"
done

# A clip starts with the whole page of its first frame.
"$battle_sim" --record "$work/clip.cast" --seed "$seed" --from 500 --to 520 ||
  fail "battle-sim --record --from --to failed"
for k in 1 2 21; do
  show "$work/clip.cast" "$k" "$work/trace" $((499 + k))
done
# On a terminal, recording a whole game says how far it is on stderr; a clip
# says nothing. (script gives the recording a terminal of its own.)
if command -v script >/dev/null 2>&1; then
  script -qec "'$battle_sim' --record '$work/progress.cast' --seed $seed" /dev/null >"$work/progress" ||
    fail "battle-sim --record on a terminal failed"
  grep -q "battle-sim: recording frame 1400" "$work/progress" ||
    fail "no progress line on the terminal: $(head -c 200 "$work/progress")"
  cmp -s "$work/progress.cast" "$work/game.cast" || fail "the recording made on a terminal differs"
  script -qec "'$battle_sim' --record '$work/progress.cast' --seed $seed --to 500 --overwrite" /dev/null >"$work/progress" ||
    fail "battle-sim --record --to on a terminal failed"
  [ ! -s "$work/progress" ] || fail "a clip shows progress: $(head -c 200 "$work/progress")"
fi
echo "$script: ok ($last frames of seed $seed and a clip)"
