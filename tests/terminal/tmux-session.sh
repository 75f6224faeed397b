# Shared by the terminal tests (POSIX sh, sourced): a private tmux server with
# one pane that runs a program, and ways to look at that pane. The caller sets
# "script" to its own name.

fail() {
  echo "$script: FAIL: $*" >&2
  exit 1
}

command -v tmux >/dev/null 2>&1 || fail "needs 'tmux' (Debian package tmux)"
command -v timeout >/dev/null 2>&1 || fail "needs 'timeout' (Debian package coreutils)"

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
socket="battle-$script-$$"

tm() {
  tmux -L "$socket" -f /dev/null "$@"
}

end_session() {
  if [ -s "$work/game.pid" ]; then kill -KILL "$(cat "$work/game.pid")" 2>/dev/null; fi
  tm kill-server >/dev/null 2>&1
  # The pane's shell may still be writing its last files.
  rm -rf "$work" 2>/dev/null || { sleep 0.2; rm -rf "$work"; }
}
trap end_session EXIT

# start_pane WIDTH HEIGHT TERM PROGRAM ARGUMENT...: a detached pane of that
# size whose terminal type is TERM. The pane prints "before the game", runs
# the program (its pid in $work/game.pid), notes the terminal's modes in
# $work/stty and the exit status in $work/status, prints "after the game" and
# stays open until its server is killed.
start_pane() {
  width=$1
  height=$2
  term=$3
  shift 3
  rm -f "$work/game.pid" "$work/status" "$work/stty"
  cat >"$work/pane.sh" <<'PANE'
work=$1
shift
export TERM="$term_type"
# Ctrl-C and the like are for the game; this shell waits for it.
trap : INT TERM HUP
echo "before the game"
sh -c 'echo $$ >"$0/game.pid.new" && mv "$0/game.pid.new" "$0/game.pid" && exec "$@"' "$work" "$@"
status=$?
stty -a >"$work/stty" 2>&1
echo "$status" >"$work/status.new" && mv "$work/status.new" "$work/status"
echo "after the game"
# The pane stays open until its terminal goes away: then a read fails, also
# when the hang-up came while the traps above still caught it.
while read -r _; do :; done
PANE
  # A server just killed may still be on its way out: try again a few times.
  tries=0
  until tm new-session -d -x "$width" -y "$height" -e "term_type=$term" sh "$work/pane.sh" \
    "$work" "$@" 2>"$work/tmux.err"; do
    tries=$((tries + 1))
    [ "$tries" -le 20 ] || fail "tmux cannot start a session: $(cat "$work/tmux.err")"
    sleep 0.1
  done
  tries=0
  until [ -s "$work/game.pid" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || fail "the program did not start within 10 s"
    sleep 0.1
  done
  game_pid=$(cat "$work/game.pid")
}

# The pane's text, 80 columns per line at most, without trailing blanks.
pane_text() {
  tm capture-pane -p | sed 's/ *$//'
}

# wait_for_text PATTERN SECONDS: until a line of the pane matches the basic
# regular expression.
wait_for_text() {
  tries=0
  until pane_text | grep -q -- "$1"; do
    tries=$((tries + 1))
    [ "$tries" -le $(($2 * 20)) ] ||
      fail "no line matching '$1' within $2 s; the pane shows:
$(pane_text)"
    sleep 0.05
  done
}

# The pane's colours, one character per cell as in a trace: '.' for a blank,
# else the hex digit of the text attribute the cell's colour stands for. With
# colour_depth set (direct, cube, ansi or none), only the way the game shows
# its colours at that depth counts (see decode-colours.awk).
colour_depth=
pane_colours() {
  tm capture-pane -p -e | awk -v depth="$colour_depth" -f "$here/decode-colours.awk"
}

# frame_of TRACE N: frame N of a battle-sim trace, as its text rows followed by
# its colour rows, trailing blanks and dots dropped.
frame_of() {
  awk -v want="frame $2" '
    /^frame / { inside = (($1 " " $2) == want); row = 0; next }
    inside && row < 60 {
      row++
      if (row <= 30) sub(/ +$/, ""); else sub(/\.+$/, "")
      print
    }
  ' "$1"
}

# The pane as frame_of gives a frame: 30 text rows, then 30 colour rows.
pane_frame() {
  pane_text | head -n 30 >"$work/pane.text"
  while [ "$(wc -l <"$work/pane.text")" -lt 30 ]; do echo >>"$work/pane.text"; done
  pane_colours | head -n 30 | sed 's/\.*$//' >"$work/pane.colours"
  while [ "$(wc -l <"$work/pane.colours")" -lt 30 ]; do echo >>"$work/pane.colours"; done
  cat "$work/pane.text" "$work/pane.colours"
}

# wait_for_frame FILE SECONDS: until the pane shows the frame in FILE (as
# frame_of writes it), text and colours.
wait_for_frame() {
  tries=0
  until pane_frame >"$work/shown" && cmp -s "$work/shown" "$1"; do
    tries=$((tries + 1))
    [ "$tries" -le $(($2 * 20)) ] ||
      fail "the pane does not show the expected frame within $2 s:
$(diff "$1" "$work/shown" | head -n 20)"
    sleep 0.05
  done
}

# wait_for_status SECONDS: until the program has ended; sets status.
wait_for_status() {
  tries=0
  until [ -s "$work/status" ]; do
    tries=$((tries + 1))
    [ "$tries" -le $(($1 * 20)) ] || fail "the program did not end within $1 s"
    sleep 0.05
  done
  status=$(cat "$work/status")
  rm -f "$work/game.pid"
}

# After the program has ended: the main screen is back with what stood there
# before, the cursor shows, echo and line editing are on again, and text
# printed afterwards comes in the terminal's own colours.
check_restored() {
  wait_for_text '^after the game$' 5
  [ "$(tm display-message -p '#{alternate_on}')" = 0 ] || fail "the pane is still on the alternate screen"
  [ "$(tm display-message -p '#{cursor_flag}')" = 1 ] || fail "the cursor is still hidden"
  pane_text | grep -q '^before the game$' || fail "the text from before the game is gone: $(pane_text)"
  ! pane_text | grep -q 'Lvl' || fail "the game's screen is still showing: $(pane_text)"
  tm capture-pane -p -e | grep -q '^after the game$' ||
    fail "text after the game is not in the default colours: $(tm capture-pane -p -e | grep 'after the game' | od -c | head)"
  grep -q '[^-]echo ' "$work/stty" || fail "echo is still off: $(cat "$work/stty")"
  grep -q '[^-]icanon' "$work/stty" || fail "line editing is still off: $(cat "$work/stty")"
}

# Milliseconds since the epoch.
now_ms() {
  echo $(($(date +%s%N) / 1000000))
}
