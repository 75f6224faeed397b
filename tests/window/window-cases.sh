#!/bin/sh
# The game's window, started in several ways, one case after another on one
# shared Xvfb display (without a window manager). In every case the window is
# titled "Untitled" and its client area measures 640 x 480; closing it
# (WM_DELETE_WINDOW, as a window manager's close button sends it) ends the
# program within 5 s with status 0 and nothing on stdout. What else each case
# checks is said beside it in the table at the end.
#
#   window-cases.sh BATTLE BATTLE-SIM SEND-WINDOW-CLOSE [CASE...]
set -u
script=window-cases
# Absolute, since some cases run the game in a folder of their own.
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
battle=$(absolute "$1")
battle_sim=$(absolute "$2")
send_close=$(absolute "$3")
shift 3
. "$(dirname "$0")/xvfb-session.sh"

require_tools Xvfb xdotool xprop xwininfo import identify convert

# --- The cases: each starts the game (start_game) and may check the open
# window ($window) in check_<case> and the ended game in after_<case>.

# The game as a user starts it: both window names, the client area, a
# screenshot of it, and only the 16 palette colours on the page, bright white
# among them; on stderr only the line that tells how to replay the game.
case_plain() { start_game "$battle"; }
check_plain() {
  for property in WM_NAME _NET_WM_NAME; do
    name=$(xprop -id "$window" "$property")
    case "$name" in
      *' = "Untitled"') ;;
      *) fail "the window's $property is not \"Untitled\": $name" ;;
    esac
  done
  width=$(xwininfo -id "$window" | sed -n 's/^ *Width: //p')
  height=$(xwininfo -id "$window" | sed -n 's/^ *Height: //p')
  [ "${width}x$height" = 640x480 ] || fail "the client area is ${width}x$height, not 640x480"
  # Into the first battle screen.
  sleep 1.5
  import -window "$window" "$work/screen.png" || fail "cannot capture the window"
  size=$(identify -format '%wx%h' "$work/screen.png")
  [ "$size" = 640x480 ] || fail "a screenshot of the window is $size, not 640x480"
  brightest=$(convert "$work/screen.png" -format '%[fx:maxima]' info:)
  [ "$brightest" = 1 ] || fail "no bright white text in the window (brightest value $brightest)"
  palette=" 000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA 555555 5555FF 55FF55 55FFFF"
  palette="$palette FF5555 FF55FF FFFF55 FFFFFF "
  for colour in $(convert "$work/screen.png" -unique-colors -depth 8 txt:- |
    sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p'); do
    case "$palette" in
      *" $colour "*) ;;
      *) fail "colour #$colour on the screen is not in the 16-colour palette" ;;
    esac
  done
}
after_plain() { only_replay_line_on_stderr; }

# Options and words it has never heard of change nothing: the game takes no
# arguments.
case_arguments() {
  start_game "$battle" --foo bar --help --version -x -- "$(printf 'caf\303\251 \001')"
}
check_arguments() { sleep 1; }
after_arguments() { only_replay_line_on_stderr; }

# Started with stdin, stdout and stderr closed, each of the programs has
# /dev/null there, not its display connection or another file.
case_closed_descriptors() { start_game_closed "$battle"; }
check_closed_descriptors() { descriptors_are_null; }
case_sim_closed_descriptors() { start_game_closed "$battle_sim" --window --seed 9; }
check_sim_closed_descriptors() { descriptors_are_null; }

# Programs planted where PATH finds them first (an empty entry and "." mean the
# current folder), with no session bus named: none of them runs, and the game
# starts no program at all.
case_planted_programs() {
  mkdir -p "$work/planted"
  for name in dbus-launch dbus-daemon xdg-open zenity kdialog sh; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/ran"\n' "$name" "$work" >"$work/planted/$name"
    chmod +x "$work/planted/$name"
  done
  cd "$work/planted" || fail "cannot enter $work/planted"
  start_game env -u DBUS_SESSION_BUS_ADDRESS PATH=":.:$work/planted:$PATH" "$battle"
  cd / || exit 1
}
check_planted_programs() { sleep 2; }
after_planted_programs() {
  [ ! -e "$work/ran" ] || fail "the game ran planted programs: $(head -n 3 "$work/ran")"
}

# Made 16000 x 16000 pixels (no window manager holds it back), the window
# shrinks to at most 7680 a side and the game's peak memory stays near what
# such a window needs (225 MiB), not the 1 GB of the size asked.
case_huge_resize() { start_game "$battle"; }
check_huge_resize() {
  xdotool windowsize "$window" 16000 16000
  sleep 1.5
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" -le 7680 ] && [ "$HEIGHT" -le 7680 ] ||
    fail "asked for 16000x16000, the window measures ${WIDTH}x$HEIGHT, more than 7680 a side"
  peak=$(awk '/^VmHWM:/ { print int($2 / 1024) }' "/proc/$game_pid/status")
  [ "$peak" -le 300 ] || fail "at ${WIDTH}x$HEIGHT the game's peak memory is $peak MiB, want 300 at most"
  xdotool windowsize "$window" 640 480
  wait_for_size "$window" 640x480
}

# --- Helpers of the cases.

# Once closed, battle tells how to replay its game, and says nothing else.
only_replay_line_on_stderr() {
  only_replay_line "$work/game.err" ||
    fail "the game wrote to stderr: $(head -c 200 "$work/game.err")"
}

start_game_closed() {
  "$@" <&- >&- 2>&- &
  game_pid=$!
  kill_after "$game_deadline" "$game_pid"
  deadline_pid=$watcher_pid
}

descriptors_are_null() {
  for descriptor in 0 1 2; do
    target=$(readlink "/proc/$game_pid/fd/$descriptor")
    [ "$target" = /dev/null ] || fail "descriptor $descriptor is '$target', not /dev/null"
  done
}

# Runs case $1: starts it, checks the window, closes it.
run_case() {
  : >"$work/game.out"
  : >"$work/game.err"
  "case_$1"
  find_game_window >/dev/null || exit 1
  # Looked up again: the window SDL first opens is replaced once its
  # renderer is made.
  sleep 0.3
  window=$(find_game_window) || exit 1
  wait_for_size "$window" 640x480
  if command -v "check_$1" >/dev/null 2>&1; then "check_$1"; fi
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended by itself: $(cat "$work/game.err")"
  "$send_close" "$window" || fail "could not ask the window to close"
  wait_for_game 5
  [ "$game_status" = 0 ] ||
    fail "after the close the game ended with status '$game_status', want 0: $(cat "$work/game.err")"
  [ ! -s "$work/game.out" ] || fail "the game wrote to stdout: $(head -c 200 "$work/game.out")"
  if command -v "after_$1" >/dev/null 2>&1; then "after_$1"; fi
}

start_xvfb
[ "$#" -gt 0 ] || set -- plain arguments closed_descriptors sim_closed_descriptors \
  planted_programs huge_resize
for name in "$@"; do
  script="window-cases $name"
  run_case "$name"
  echo "$script: ok"
done
