# Shared by the end-to-end scripts (POSIX sh, sourced): a private Xvfb display
# and the game's window on it. The caller sets "script" to its own name.

fail() {
  echo "$script: FAIL: $*" >&2
  exit 1
}

require_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 ||
      fail "needs '$tool' (Debian packages: xvfb, xdotool, imagemagick, openbox)"
  done
}

work=$(mktemp -d)
xvfb_pid=
wm_pid=
game_pid=

end_session() {
  if [ -n "$game_pid" ]; then kill -KILL "$game_pid" 2>/dev/null; fi
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap end_session EXIT

# Starts Xvfb on a display number it picks itself, so that several sessions
# can run side by side, and exports DISPLAY. $1: the screen's size (default
# 1024x768). -noreset keeps the server up between clients: by default Xvfb
# resets when its last client leaves and refuses connections meanwhile.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  tries=0
  while [ ! -s "$work/display" ]; do
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || fail "Xvfb chose no display within 10 s"
    sleep 0.1
  done
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

# Starts Xvfb with a screen of $1 pixels and openbox on it: a desktop that
# resizes windows and lets them fill the screen.
start_desktop() {
  start_xvfb "$1"
  start_window_manager
}

# Starts openbox on the display, as the desktop's window manager: it is what
# carries out a window's wish to fill the whole screen.
start_window_manager() {
  openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm_pid=$!
  tries=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    kill -0 "$wm_pid" 2>/dev/null || fail "openbox did not start: $(tail -n 3 "$work/wm.log")"
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || fail "openbox did not take over the display within 10 s"
    sleep 0.1
  done
}

# Waits up to 5 s until window $1 measures $2 pixels (WIDTHxHEIGHT).
wait_for_size() {
  tries=0
  while :; do
    eval "$(xdotool getwindowgeometry --shell "$1")"
    [ "${WIDTH}x${HEIGHT}" != "$2" ] || return 0
    tries=$((tries + 1))
    [ "$tries" -le 50 ] || fail "the window measures ${WIDTH}x${HEIGHT}, not $2, after 5 s"
    sleep 0.1
  done
}

# Starts the game in the background, its output kept in $work.
start_game() {
  "$@" >"$work/game.out" 2>"$work/game.err" &
  game_pid=$!
}

# Starts the game (the command "$@") and sets window to the id of its window.
open_game_window() {
  start_game "$@"
  window=$(find_game_window) || exit 1
}

# Prints the id of the game's visible window titled "Untitled", waiting up to
# 30 s for it to appear: a loaded machine, or a window manager starting for the
# first time on a fresh one, can take many seconds to show it.
find_game_window() {
  tries=0
  while :; do
    id=$(xdotool search --onlyvisible --name '^Untitled$' 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    kill -0 "$game_pid" 2>/dev/null ||
      fail "the game ended before its window appeared: $(cat "$work/game.err")"
    tries=$((tries + 1))
    [ "$tries" -le 300 ] ||
      fail "no window titled Untitled within 30 s; windows: $(xdotool search --name . getwindowname %@ 2>&1 | tr '\n' ',' | head -c 300)"
    sleep 0.1
  done
}

# Waits up to $1 seconds for the game to end and sets game_status to its exit
# status, or to "timeout" when it had to be killed. (Not for use in $(...):
# only this shell can wait for its own child.)
wait_for_game() {
  (
    sleep "$1"
    kill -KILL "$game_pid" 2>/dev/null && touch "$work/killed"
  ) >/dev/null 2>&1 &
  watcher=$!
  wait "$game_pid"
  game_status=$?
  kill "$watcher" 2>/dev/null
  game_pid=
  if [ -e "$work/killed" ]; then game_status=timeout; fi
}
