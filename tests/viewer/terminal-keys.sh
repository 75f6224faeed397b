#!/bin/sh
# The viewer in a terminal under tmux: after each key sequence of
# key-sequences.txt the pane's top 30 rows are --trace frame N exactly (text
# and colours) and its row 31 names N; ? shows the key card until the next
# key; in a pane of exactly 30 rows the
# status line is left out; a smaller pane asks for room; q quits with status
# 0 and Ctrl-C with 130, the terminal restored each time; a random file's game
# shows its traced frames and says afterwards that the file ran dry; a long
# film shows its first frame while it is recorded, and End waits for its last.
#
#   terminal-keys.sh BATTLE-SIM
set -u
script=terminal-keys
sim=$1
. "$(dirname "$0")/../terminal/tmux-session.sh"
# The session's colour reader lives beside it.
here=$(cd "$(dirname "$0")/../terminal" && pwd)

write_frame() {
  frame_of "$1" "$2" >"$3"
}
page_is() {
  pane_frame >"$work/shown" && cmp -s "$work/shown" "$1"
}
status_line() {
  pane_text | sed -n 31p
}
page_text() {
  pane_text | head -n 30
}
press() {
  for key in "$@"; do
    case $key in
      space) key=Space ;;
      Prior) key=PPage ;;
      Next) key=NPage ;;
      Return) key=Enter ;;
      BackSpace) key=BSpace ;;
      plus) key=+ ;;
      minus) key=- ;;
      question) key='?' ;;
    esac
    tm send-keys "$key"
  done
}
. "$(dirname "$0")/watch-session.sh"

start_pane 80 31 tmux-256color "$sim" --watch --terminal --seed "$seed"
play_key_table
check_key_card
tm send-keys q
wait_for_status 5
[ "$status" = 0 ] || fail "q ended the viewer with status $status"
check_restored
tm kill-server

# Exactly 30 rows: the page alone, nothing of the viewer's own.
start_pane 80 30 tmux-256color "$sim" --watch --terminal --seed "$seed"
tm send-keys Space
sleep 1
tm send-keys Home
wait_for_frame "$(frame_file 1)" 10
pane_text | grep -q "of $last" && fail "the status line shows in a pane of 30 rows"
# Ctrl-C ends it as it ends the game: status 130, the terminal put back.
tm send-keys C-c
wait_for_status 5
[ "$status" = 130 ] || fail "Ctrl-C ended the viewer with status $status"
check_restored
tm kill-server

# Smaller than the page: a line asks for more room, and the keys still work.
start_pane 60 20 tmux-256color "$sim" --watch --terminal --seed "$seed"
wait_for_text "^Please make the terminal at least 80 x 30" 10
tm send-keys q
wait_for_status 5
[ "$status" = 0 ] || fail "q ended the viewer in a small pane with status $status"
tm kill-server

# A random file's game: the same frames as its trace, up to where the file
# runs dry, which is said once the viewer has let go of the terminal.
file=$(cd "$(dirname "$0")/../sim/fixtures" && pwd)/two_battles.random
"$sim" --trace --random-file "$file" >"$work/file-trace" 2>/dev/null
frames=$(grep -c '^frame ' "$work/file-trace")
start_pane 80 31 tmux-256color "$sim" --watch --terminal --random-file "$file"
tm send-keys End
frame_of "$work/file-trace" "$frames" >"$work/file-last"
wait_for_frame "$work/file-last" 10
wait_for_text "^frame $frames of $frames  1x  paused" 5
tm send-keys q
wait_for_status 5
[ "$status" = 0 ] || fail "q ended the viewer of a random file with status $status"
# The notice may wrap in the pane (it names the file's full path): read the
# pane with its wrapped lines joined.
tries=0
until tm capture-pane -p -J | grep -q "more than its 14 random numbers"; do
  tries=$((tries + 1))
  [ "$tries" -le 100 ] || fail "no notice that the random file ran dry; the pane shows:
$(pane_text)"
  sleep 0.05
done

# A long film is shown while it is recorded: its first frame at once, the
# status line saying so; End waits for the last frame, then shows it.
start_pane 80 31 tmux-256color "$sim" --watch --terminal --seed 3280991106851806072 \
  --max-pauses 300000
wait_for_text "^frame 1, recording  1x  playing" 10
tm send-keys End
wait_for_text "^frame [0-9]*, recording  1x  playing  waiting for last frame, [0-9]* recorded" 10
wait_for_text "^frame 300000 of 300000  1x  paused  End of recording" 60
tm send-keys q
wait_for_status 5
[ "$status" = 0 ] || fail "q ended the viewer of a long film with status $status"
echo "$script: ok"
