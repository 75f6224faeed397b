#!/bin/sh
# The window when the display is missing, refuses the game, or stops
# answering, one case after another (table at the end). Where no window can be
# opened the game prints one line on stderr, starting "battle: cannot open the
# game window: ", with every control character of a name escaped, and ends
# with status 1 within a few seconds; SIGTERM and SIGINT end it within 1 s
# with status 0 even while the display holds it. stdin is no terminal, so the
# game does not turn to playing in one. With --viewer, the same holds for
# battle-sim's viewer window (battle-sim --watch), whose line starts
# "battle-sim: ".
#
#   display-faults.sh BATTLE [CASE...]
#   display-faults.sh --viewer BATTLE-SIM [CASE...]
# The arguments in $game_args / $play are split on spaces on purpose.
# shellcheck disable=SC2086
set -u
script=display-faults
# What runs, with its arguments (game_args is split on spaces), the program's
# name that starts its line, and its window's title.
game_args='' program=battle title=Untitled
if [ "$1" = --viewer ]; then
  shift
  game_args='--watch --seed 7' program=battle-sim title='Battle viewer'
fi
battle=$1
shift
. "$(dirname "$0")/xvfb-session.sh"

require_tools Xvfb xdotool xauth timeout

# Starts another Xvfb with the arguments given; sets extra_pid and
# extra_display.
start_extra_xvfb() {
  : >"$work/extra-display"
  Xvfb -displayfd 3 -nolisten tcp -noreset "$@" 3>"$work/extra-display" \
    >"$work/extra-xvfb.log" 2>&1 &
  extra_pid=$!
  also_started="$also_started $extra_pid"
  tries=0
  while [ ! -s "$work/extra-display" ]; do
    kill -0 "$extra_pid" 2>/dev/null || fail "Xvfb did not start: $(tail -n 3 "$work/extra-xvfb.log")"
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || fail "Xvfb chose no display within 10 s"
    sleep 0.1
  done
  extra_display=$(head -n 1 "$work/extra-display")
}

# Runs the command "$@" and checks that it ends within $limit seconds with
# status $want, nothing on stdout and one line on stderr matching the grep
# pattern $says; sets took.
expect_refusal() {
  started=$(now_ms)
  timeout -s KILL "$limit" "$@" </dev/null >"$work/out" 2>"$work/err"
  status=$?
  took=$(($(now_ms) - started))
  [ "$status" != 137 ] || fail "still running after $limit s"
  [ "$status" = "$want" ] || fail "exit status $status, want $want: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "wrote to stdout: $(head -c 200 "$work/out")"
  lines=$(wc -l <"$work/err")
  [ "$lines" = 1 ] || fail "want one line on stderr, got $lines: $(head -c 400 "$work/err")"
  grep -q "^$program: cannot open the game window: $says" "$work/err" ||
    fail "unexpected message: $(cat "$work/err")"
  if LC_ALL=C grep -q "$(printf '[\001-\010\013-\037\177]')" "$work/err"; then
    fail "the message holds control characters: $(od -c "$work/err" | head -n 3)"
  fi
}

# Sends signal $1 to the game $2 s after it started on a display that holds
# it, and checks that it ends within 1 s with status 0.
expect_stop() {
  start_game env --default-signal=INT "$battle" $game_args
  sleep "$2"
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended before SIG$1: $(cat "$work/game.err")"
  asked=$(now_ms)
  kill -"$1" "$game_pid"
  wait_for_game 5
  took=$(($(now_ms) - asked))
  [ "$game_status" = 0 ] || fail "SIG$1: status '$game_status', want 0: $(cat "$work/game.err")"
  [ "$took" -lt 1000 ] || fail "SIG$1: ended $took ms after the signal, want under 1000 ms"
}

# --- The cases.

# No display at all.
case_no_display() {
  limit=10 want=1 says='no display found'
  expect_refusal env -u DISPLAY -u WAYLAND_DISPLAY "$battle" $game_args
  # Nor a terminal: the game's one line gives both reasons.
  [ "$program" = battle ] || return 0
  grep -q "; nor play in a terminal: stdin and stdout are not both a terminal$" "$work/err" ||
    fail "the line does not say why the terminal cannot serve: $(cat "$work/err")"
}

# A display name with a line break and an escape sequence in it.
case_odd_display_name() {
  limit=10 want=1 says='cannot reach display ":9\\n\\x1b\[31mred"'
  expect_refusal env DISPLAY="$(printf ':9\n\033[31mred')" "$battle" $game_args
}

# SDL told to draw into memory only: refused, since no one would see it.
case_invisible_driver() {
  limit=10 want=1 says='SDL_VIDEODRIVER="dummy" draws the game where no one can see it'
  expect_refusal env SDL_VIDEODRIVER=dummy "$battle" $game_args
}

# Four descriptors allowed: too few for any display connection. (Those a
# test runner left open above 2 are closed first, as a shell would have them.)
case_few_descriptors() {
  limit=10 want=1 says='too many open files (this process may open 4; see ulimit -n)'
  expect_refusal sh -c 'exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; ulimit -n 4 && exec "$0" "$@"' \
    "$battle" $game_args
}

# A display that wants a cookie the game does not have: one line of the
# game's, with the X library's reason in it.
case_refused_cookie() {
  xauth -f "$work/server-auth" add :0 MIT-MAGIC-COOKIE-1 \
    0123456789abcdef0123456789abcdef 2>/dev/null || fail "cannot write a cookie"
  start_extra_xvfb -auth "$work/server-auth"
  : >"$work/no-cookies"
  limit=10 want=1 says="cannot reach display \":$extra_display\" (Authorization required"
  expect_refusal env DISPLAY=":$extra_display" XAUTHORITY="$work/no-cookies" "$battle" $game_args
}

# A display server that accepts the connection and never answers (stopped),
# as an X display and as a Wayland socket: one line after 5 s.
case_silent_display() {
  start_extra_xvfb
  kill -STOP "$extra_pid"
  limit=10 want=1 says="display \":$extra_display\" does not answer (nothing within 5 s)"
  expect_refusal env DISPLAY=":$extra_display" "$battle" $game_args
  [ "$took" -ge 4500 ] || fail "gave up on the display after $took ms, before its 5 s"
  limit=10 want=1 says="Wayland display \"/tmp/.X11-unix/X$extra_display\" does not answer"
  expect_refusal env -u DISPLAY WAYLAND_DISPLAY="/tmp/.X11-unix/X$extra_display" \
    XDG_RUNTIME_DIR="$work" "$battle" $game_args
  DISPLAY=":$extra_display" expect_stop TERM 1
  DISPLAY=":$extra_display" expect_stop INT 1
  kill -CONT "$extra_pid"
}

# An X authority file that is no regular file holds the X library before it
# reaches the display: the line after 5 s names the file, not the display.
# /dev/zero is read without end (5 s of CPU, so the game's run alone takes
# it); a FIFO nobody writes to blocks its opening.
case_stalling_authority() {
  mkfifo "$work/cookie-pipe" || fail "cannot make a FIFO"
  limit=10 want=1
  says="the X authority file \"$work/cookie-pipe\" (XAUTHORITY) gives no cookie within 5 s: it is a named pipe, not a regular file$"
  expect_refusal env XAUTHORITY="$work/cookie-pipe" "$battle" $game_args
  [ "$took" -ge 4500 ] || fail "gave up on the authority file after $took ms, before its 5 s"
  [ "$program" = battle ] || return 0
  says='the X authority file "/dev/zero" (XAUTHORITY) gives no cookie within 5 s: it is a character device, not a regular file$'
  expect_refusal env XAUTHORITY=/dev/zero "$battle" $game_args
}

# The display stops answering in the middle of the game (its server stopped):
# SIGTERM and SIGHUP still end the game at once.
case_display_stops_midgame() {
  start_extra_xvfb
  for signal in TERM HUP; do
    DISPLAY=":$extra_display" start_game "$battle" $game_args
    DISPLAY=":$extra_display" find_game_window "$title" >/dev/null || exit 1
    sleep 1.5
    kill -STOP "$extra_pid"
    sleep 0.5
    asked=$(now_ms)
    kill -"$signal" "$game_pid"
    wait_for_game 5
    took=$(($(now_ms) - asked))
    kill -CONT "$extra_pid"
    [ "$game_status" = 0 ] || fail "SIG$signal: status '$game_status', want 0: $(cat "$work/game.err")"
    [ "$took" -lt 1000 ] || fail "SIG$signal: ended $took ms after the signal, want under 1000 ms"
  done
}

# The display's server killed in the middle of the game: the X library ends
# the game with status 1 and its own line, and the game still says its seed
# first, so that it can be watched again.
case_display_killed_midgame() {
  [ "$program" = battle ] || return 0
  start_extra_xvfb
  DISPLAY=":$extra_display" start_game "$battle"
  DISPLAY=":$extra_display" find_game_window "$title" >/dev/null || exit 1
  sleep 1
  kill -KILL "$extra_pid"
  wait "$extra_pid" 2>/dev/null
  wait_for_game 5
  [ "$game_status" = 1 ] || fail "status '$game_status', want 1: $(cat "$work/game.err")"
  grep -Eq '^battle: this game was seed [0-9]+; replay it with: .*battle-sim --window --seed [0-9]+$' \
    "$work/game.err" || fail "no seed line: $(cat "$work/game.err")"
}

start_xvfb
[ "$#" -gt 0 ] || set -- no_display odd_display_name invisible_driver few_descriptors \
  refused_cookie silent_display stalling_authority display_stops_midgame display_killed_midgame
for name in "$@"; do
  script="display-faults $name"
  "case_$name"
  echo "$script: ok"
done
