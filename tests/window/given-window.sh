#!/bin/sh
# battle-sim --channel drawing into a window that is there already, as a
# screen saver module does, under Xvfb with real processes. In every case the
# window's pixels, read back into text, are a --trace frame of the channel's
# first game from shortly before its moment, the page scaled by the largest
# whole factor that fits, every pixel a square block, centred on black.
#
#   given-window.sh CASE BATTLE-SIM SCREEN-GRID FOREIGN-WINDOW MODULE
#
# MODULE is the build tree's xscreensaver module (the wrapper the package
# installs as /usr/libexec/xscreensaver/battle).
#
# CASE is one of:
#   window   --window-id of a window the test made (foreign-window): at
#            640 x 480 the page itself; resized to 1400 x 1000 and then to
#            2000 x 1500 it is repainted at 2x and at 3x; keys sent to it do
#            nothing, nothing is grabbed and no key or button is selected on
#            it; destroyed, the channel ends within 1 s with status 0 and
#            nothing on stderr. Run under strace, it writes no file.
#   variable XSCREENSAVER_WINDOW names the window (1400 x 1000) and the line
#            names none: the same page at 2x; SIGTERM ends it with status 0,
#            also while it is still looking for its games. The module's
#            wrapper, given -window-id as a preview would, draws there too.
#   root     --root on a screen of 1920 x 1080: the root window shows the page
#            at 2x (1280 x 960 at +320+60); SIGTERM ends it with status 0.
#   fullscreen  a spare screen without a daemon: --fullscreen --display-index 0
#            on a desktop of 1600 x 1000 opens the viewer's own window over the
#            whole screen, the page and its status line at 2x (the page at
#            +160+4); --display-index 1 of a display with one screen is one
#            line and status 1.
set -u
script="given-window"
case_name=$1
# Absolute, since the channel runs in a folder of its own.
battle_sim=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
screen_grid=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
foreign_window=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")
module=$5
here=$(dirname "$0")
. "$here/xvfb-session.sh"
. "$here/no-writes.sh"
require_tools Xvfb xdotool import convert compare strace xwininfo
# Debian's own python3, which python3-xlib serves (not one earlier in PATH).
[ -x /usr/bin/python3 ] && /usr/bin/python3 -c "import Xlib" 2>/dev/null ||
  fail "needs /usr/bin/python3 with python3-xlib (Debian packages python3, python3-xlib)"
script="given-window ($case_name)"

# The channel's first game: the first row of the notable table.
"$battle_sim" --notable 40 --seed 3 >"$work/table" || fail "battle-sim --notable failed"
first=$(sed -n 3p "$work/table")
seed=$(echo "$first" | awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+$/) { print $i; exit } }')
moment=$(echo "$first" | awk '{ n = 0; for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+$/ && ++n == 2) { print $i; exit } }')
[ -n "$seed" ] && [ -n "$moment" ] || fail "no first game in the table: $(cat "$work/table")"
write_trace "$seed" "$moment" "$work/trace"
# One frame a minute: the first frame stays while the test looks.
channel="--channel --notable 40 --seed 3 --pause-ms 60000"

# Waits up to 10 s until window $1 (or "root") shows the page scaled by $2 at
# geometry $3 (WIDTHxHEIGHT+X+Y) exactly, black around it (but below it in
# the viewer's own window, where its status line is), and a frame of
# the first game in it from shortly before the moment; sets shown_frame.
expect_page() {
  tries=0
  while :; do
    problem=
    if ! import -window "$1" -depth 8 "ppm:$work/whole.ppm" 2>/dev/null; then
      problem="cannot capture window $1"
    else
      convert "$work/whole.ppm" -crop "$3" +repage "ppm:$work/scaled.ppm"
      convert "$work/scaled.ppm" -sample 640x480\! "ppm:$work/page.ppm"
      convert "$work/page.ppm" -sample "$(($2 * 100))%" "ppm:$work/rescaled.ppm"
      left=${3#*+}
      top=${left#*+}
      left=${left%+*}
      size=${3%%+*}
      right=$((left + ${size%x*} - 1))
      bottom=$((top + ${size#*x} - 1))
      convert "$work/whole.ppm" -fill black -draw "rectangle $left,$top $right,$bottom" \
        "ppm:$work/border.ppm"
      shown_frame=$(frame_in_picture "$work/page.ppm" "$work/trace")
      if [ "$(compare -metric AE "$work/scaled.ppm" "$work/rescaled.ppm" null: 2>&1)" != 0 ]; then
        problem="the page at $3 is not scaled by $2, every pixel a square block"
      elif [ "$case_name" != fullscreen ] &&
        [ "$(convert "$work/border.ppm" -format '%[fx:maxima]' info:)" != 0 ]; then
        problem="outside $3 the window is not black"
      elif [ -z "$shown_frame" ]; then
        problem="the page at $3 is no frame of game $seed: $("$screen_grid" "$work/page.ppm" | head -n 3 | tr '\n' '|')"
      else
        break
      fi
    fi
    kill -0 "$game_pid" 2>/dev/null || fail "the channel ended: $(cat "$work/game.err")"
    tries=$((tries + 1))
    [ "$tries" -le 50 ] || fail "$problem"
    sleep 0.2
  done
  [ "$shown_frame" -lt "$moment" ] && [ "$shown_frame" -ge $((moment - 40)) ] ||
    fail "the channel shows frame $shown_frame of game $seed, not one shortly before its moment $moment"
}

# Starts foreign-window at size $1; sets given to its id.
make_window() {
  "$foreign_window" "$1" >"$work/given" &
  foreign_pid=$!
  also_started="$also_started $foreign_pid"
  tries=0
  until [ -s "$work/given" ]; do
    kill -0 "$foreign_pid" 2>/dev/null || fail "foreign-window did not start"
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || fail "foreign-window made no window within 10 s"
    sleep 0.1
  done
  given=$(cat "$work/given")
}

# Fails unless the channel, sent SIGTERM, ends within 1 s with status 0 and
# nothing on stderr.
expect_stop_on_term() {
  kill -TERM "$game_pid"
  wait_for_game 1
  [ "$game_status" = 0 ] || fail "SIGTERM ended the channel with status $game_status"
  [ ! -s "$work/game.err" ] || fail "the channel said: $(head -n 3 "$work/game.err")"
}

# No key, button or pointer motion is selected on window $1 by anyone, and
# the keyboard and the pointer are free to grab.
expect_no_input_taken() {
  /usr/bin/python3 - "$1" <<'EOF' || fail "the channel takes input"
import sys
from Xlib import X, display
d = display.Display()
window = d.create_resource_object("window", int(sys.argv[1], 0))
masks = window.get_attributes().all_event_masks
taken = masks & (X.KeyPressMask | X.KeyReleaseMask | X.ButtonPressMask | X.ButtonReleaseMask |
                 X.PointerMotionMask)
if taken:
    sys.exit("input selected on the window: mask 0x%x" % taken)
root = d.screen().root
if root.grab_keyboard(False, X.GrabModeAsync, X.GrabModeAsync, X.CurrentTime) != X.GrabSuccess:
    sys.exit("the keyboard is grabbed")
if root.grab_pointer(False, 0, X.GrabModeAsync, X.GrabModeAsync, X.NONE, X.NONE,
                     X.CurrentTime) != X.GrabSuccess:
    sys.exit("the pointer is grabbed")
d.ungrab_keyboard(X.CurrentTime)
d.ungrab_pointer(X.CurrentTime)
d.sync()
EOF
}

case $case_name in
  window)
    start_xvfb 2560x1600
    mkdir "$work/run" "$work/home" "$work/cache"
    make_window 640x480
    cd "$work/run" || fail "cannot enter $work/run"
    # shellcheck disable=SC2086
    HOME=$work/home XDG_CACHE_HOME=$work/cache start_game strace -f -qq -y -o "$work/strace.log" \
      -e trace="$strace_write_calls" "$battle_sim" $channel --window-id "$given"
    expect_page "$given" 1 640x480+0+0
    first_frame=$shown_frame
    expect_no_input_taken "$given"
    xdotool windowfocus "$given" key q space Right 2>/dev/null
    sleep 0.3
    kill -0 "$game_pid" 2>/dev/null || fail "keys sent to the window ended the channel"
    xdotool windowsize "$given" 1400 1000
    expect_page "$given" 2 1280x960+60+20
    [ "$shown_frame" = "$first_frame" ] ||
      fail "keys moved the channel from frame $first_frame to $shown_frame"
    xdotool windowsize "$given" 2000 1500
    expect_page "$given" 3 1920x1440+40+30
    destroyed_at=$(now_ms)
    kill -TERM "$foreign_pid"
    wait_for_game 1
    took=$(($(now_ms) - destroyed_at))
    [ "$game_status" = 0 ] ||
      fail "the window's end ended the channel with status $game_status: $(cat "$work/game.err")"
    [ ! -s "$work/game.err" ] || fail "the channel said: $(head -n 3 "$work/game.err")"
    cd / || exit 1
    writes_in_trace "$work/cache" "$work/strace.log" >"$work/writes" ||
      fail "the channel wrote to files: $(head -n 5 "$work/writes")"
    left=$(find "$work/run" "$work/home" -mindepth 1 | head -n 3)
    [ -z "$left" ] || fail "the channel left files behind: $left"
    echo "$script: ok (frame $first_frame of game $seed at 1x, 2x and 3x; ended $took ms after the window)"
    ;;
  variable)
    start_xvfb 1600x1200
    make_window 1400x1000
    XSCREENSAVER_WINDOW=$given start_game "$battle_sim" $channel
    expect_page "$given" 2 1280x960+60+20
    expect_stop_on_term
    start_game "$module" -window-id "$given" --notable 40 --seed 3 -pause-ms 60000
    expect_page "$given" 2 1280x960+60+20
    expect_stop_on_term
    # Stopped while it still looks for its games (a search of seconds): at
    # once all the same, status 0.
    XSCREENSAVER_WINDOW=$given start_game "$battle_sim" --channel --notable 100000 --jobs 2
    sleep 0.3
    expect_stop_on_term
    echo "$script: ok (frame $shown_frame of game $seed at 2x in $given; stopped during the search too)"
    ;;
  root)
    start_xvfb 1920x1080
    # shellcheck disable=SC2086
    start_game "$battle_sim" $channel --root
    expect_page root 2 1280x960+320+60
    expect_no_input_taken "$(xwininfo -root | awk '/Window id:/ { print $4 }')"
    expect_stop_on_term
    echo "$script: ok (frame $shown_frame of game $seed at 2x on the root window)"
    ;;
  fullscreen)
    start_desktop 1600x1000
    # shellcheck disable=SC2086
    start_game "$battle_sim" $channel --fullscreen --display-index 0
    window=$(find_game_window "Battle viewer") || exit 1
    wait_for_size "$window" 1600x1000
    expect_page "$window" 2 1280x960+160+4
    expect_stop_on_term
    start_game "$battle_sim" $channel --display-index 1
    wait_for_game 10
    [ "$game_status" = 1 ] || fail "a screen that is not there gave status $game_status"
    [ "$(cat "$work/game.err")" = "battle-sim: cannot open the game window: there is no screen 1: this display has 1 screen, numbered from 0" ] ||
      fail "a screen that is not there said: $(head -n 3 "$work/game.err")"
    echo "$script: ok (frame $shown_frame of game $seed at 2x over the whole screen)"
    ;;
  *)
    fail "no case '$case_name'"
    ;;
esac
