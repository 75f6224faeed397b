# The end-to-end scripts' one helper library (POSIX sh, sourced): failing a
# test, the clock, a private Xvfb display and the game's window on it, games
# started with a deadline, and screenshots of the window decoded back into the
# text grid and compared with the frames battle-sim --trace prints. The caller
# sets "script" to its own name, and battle_sim and screen_grid to the
# programs' paths when it reads the screen.
#
# Nothing a test starts reaches the user's own display: DISPLAY and
# WAYLAND_DISPLAY are cleared here and set only by start_xvfb.
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER XAUTHORITY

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

# Milliseconds since the epoch.
now_ms() {
  date +%s%3N
}

work=$(mktemp -d)
xvfb_pid=
wm_pid=
game_pid=
deadline_pid=
# Further processes a script starts, ended with the session.
also_started=
# The longest any one game may run, in seconds, before it is killed.
game_deadline=${GAME_DEADLINE:-45}

end_session() {
  if [ -n "$game_pid" ]; then kill -KILL "$game_pid" 2>/dev/null; fi
  if [ -n "$deadline_pid" ]; then kill "$deadline_pid" 2>/dev/null; fi
  for pid in $also_started; do kill -KILL "$pid" 2>/dev/null; done
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null; fi
  if [ -n "$xvfb_pid" ]; then
    # A stopped server does not see SIGTERM.
    kill -CONT "$xvfb_pid" 2>/dev/null
    kill "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap end_session EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Starts Xvfb on a display number it picks itself, so that several sessions
# can run side by side, and exports DISPLAY. $1: the screen's size (default
# 1024x768); further arguments go to Xvfb. -noreset keeps the server up between
# clients: by default Xvfb resets when its last client leaves and refuses
# connections meanwhile.
start_xvfb() {
  size=${1:-1024x768}
  [ "$#" = 0 ] || shift
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset "$@" 3>"$work/display" \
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

# Starts the game (the command "$@") in the background, its output kept in
# $work, and kills it should it still run after $game_deadline seconds.
start_game() {
  rm -f "$work/killed"
  "$@" >"$work/game.out" 2>"$work/game.err" &
  game_pid=$!
  kill_after "$game_deadline" "$game_pid"
  deadline_pid=$watcher_pid
}

# Starts a watcher that kills process $2 after $1 seconds and marks it so in
# $work/killed; sets watcher_pid. Killed itself, the watcher ends its sleep too.
kill_after() {
  (
    trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
    sleep "$1" &
    sleeper=$!
    wait "$sleeper"
    kill -KILL "$2" 2>/dev/null && touch "$work/killed"
  ) >/dev/null 2>&1 &
  watcher_pid=$!
}

# Starts the game (the command "$@") and sets window to the id of its window.
open_game_window() {
  start_game "$@"
  window=$(find_game_window) || exit 1
}

# Prints the id of the game's visible window titled "Untitled" (or $1), waiting up to
# 30 s for it to appear: a loaded machine, or a window manager starting for the
# first time on a fresh one, can take many seconds to show it.
find_game_window() {
  window_title=${1:-Untitled}
  tries=0
  while :; do
    id=$(xdotool search --onlyvisible --name "^$window_title\$" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    kill -0 "$game_pid" 2>/dev/null ||
      fail "the game ended before its window appeared: $(cat "$work/game.err")"
    [ ! -e "$work/killed" ] || fail "the game outran its deadline of $game_deadline s"
    tries=$((tries + 1))
    [ "$tries" -le 300 ] ||
      fail "no window titled $window_title within 30 s; windows: $(xdotool search --name . getwindowname %@ 2>&1 | tr '\n' ',' | head -c 300)"
    sleep 0.1
  done
}

# Succeeds when file $1 (the game's stderr) holds nothing but battle's one
# line that tells how to replay the game it played: with battle-sim by its
# bare name or by its path.
only_replay_line() {
  grep -Eqx "battle: this game was seed [0-9]+; replay it with: (battle-sim|/.*/battle-sim|'/.*/battle-sim') --window --seed [0-9]+" "$1" &&
    [ "$(wc -l <"$1")" = 1 ]
}

# Waits up to $1 seconds for the game to end and sets game_status to its exit
# status, or to "timeout" when it had to be killed. (Not for use in $(...):
# only this shell can wait for its own child.)
wait_for_game() {
  kill_after "$1" "$game_pid"
  wait "$game_pid"
  game_status=$?
  kill "$watcher_pid" "$deadline_pid" 2>/dev/null
  game_pid=
  deadline_pid=
  if [ -e "$work/killed" ]; then game_status=timeout; fi
}

# Writes the whole trace of the game with seed $1, up to $2 frames, to $3.
write_trace() {
  "$battle_sim" --trace --seed "$1" --pauses "$2" >"$3" || fail "battle-sim --trace --seed $1 failed"
}

# Writes frame $2 of the trace file $1 (its 60 rows, without the header) to $3.
extract_frame() {
  awk -v number="$2" '/^frame / { on = ($2 == number); next } on' "$1" >"$3"
  [ "$(wc -l <"$3")" = 60 ] || fail "the trace $1 has no frame $2"
}

# Saves a screenshot of window $1 as an 8-bit PPM in $2.
shoot() {
  import -window "$1" -depth 8 "ppm:$2" 2>/dev/null
}

# Waits up to $3 seconds until window $1 shows the frame in file $2. Returns 1
# on timeout, leaving the differences of the last screenshot in
# $work/mismatch.
wait_for_frame() {
  deadline=$(($(now_ms) + $3 * 1000))
  while :; do
    if shoot "$1" "$work/shot.ppm" &&
      "$screen_grid" "$work/shot.ppm" "$2" >/dev/null 2>"$work/mismatch"; then
      return 0
    fi
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended early: $(cat "$work/game.err")"
    sleep 0.02
  done
}

# Like wait_for_frame, but fails the test on timeout, naming the frame $4.
expect_frame() {
  wait_for_frame "$1" "$2" "$3" ||
    fail "$4 not on screen within $3 s; the last screenshot differs: $(head -n 4 "$work/mismatch")"
}

# Prints the number of the first frame of trace file $2 that window $1 shows
# now, or nothing when it shows none of them.
frame_on_screen() {
  shoot "$1" "$work/now.ppm" || return 0
  frame_in_picture "$work/now.ppm" "$2"
}

# Prints the number of the first frame of trace file $2 that the 640 x 480
# picture $1 shows, or nothing when it shows none of them.
frame_in_picture() {
  "$screen_grid" "$1" >"$work/now.txt" || return 0
  awk 'NR == FNR { want[FNR] = $0; rows = FNR; next }
       /^frame / { if (same && count == rows) { print number; found = 1; exit }
                   number = $2; count = 0; same = 1; next }
       { count++; if ($0 != want[count]) same = 0 }
       END { if (!found && same && count == rows) print number }' "$work/now.txt" "$2"
}

# Gives window $1 the keyboard focus, so that xdotool's keys reach it.
focus_window() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1" ||
    fail "cannot give the window the focus"
}
