# Shared by the viewer's end-to-end scripts (POSIX sh, sourced after the
# session script of the window or the terminal): the trace the screens are
# held to and the table of key sequences. The caller sets sim, and defines
# press KEY... (xdotool key names), page_is FRAME-FILE (0 when the page shows
# that frame exactly) and status_line (prints the viewer's status line).

here_watch=$(cd "$(dirname "$0")" && pwd)
seed=7

"$sim" --trace --seed "$seed" >"$work/trace" || fail "battle-sim --trace failed"
last=$(grep -c '^frame ' "$work/trace")
[ "$last" -gt 1000 ] || fail "seed $seed has only $last frames"

# Frame N of the trace, as the page reader of the session wants it.
frame_file() {
  write_frame "$work/trace" "$1" "$work/frame.$1"
  echo "$work/frame.$1"
}

# The frame number the status line names, or nothing.
status_frame() {
  status_line | sed -n 's/^frame \([0-9]*\) of [0-9]*.*/\1/p'
}

# expect_shown N SECONDS: until the status line names frame N and the page is
# that frame exactly.
expect_shown() {
  file=$(frame_file "$1")
  tries=0
  until [ "$(status_frame)" = "$1" ] && page_is "$file"; do
    tries=$((tries + 1))
    [ "$tries" -le $(($2 * 10)) ] ||
      fail "after '$keys': not frame $1 within $2 s; the status line says '$(status_line)'"
    sleep 0.1
  done
}

# wait_for_status PATTERN SECONDS: until the status line matches.
wait_for_status_line() {
  tries=0
  until status_line | grep -q -- "$1"; do
    tries=$((tries + 1))
    [ "$tries" -le $(($2 * 10)) ] ||
      fail "the status line does not match '$1' within $2 s: '$(status_line)'"
    sleep 0.1
  done
}

# Plays the table: pauses the viewer first, then each line's keys.
play_key_table() {
  keys="start"
  wait_for_status_line "^frame [0-9]* of $last  1x  playing" 30
  keys="space"
  press space
  wait_for_status_line "paused" 5
  shown=$(status_frame)
  expect_shown "$shown" 5
  rows=0
  grep -v '^#' "$here_watch/key-sequences.txt" >"$work/table"
  while read -r line; do
    want=${line##* }
    keys=$(echo "${line% *}" | sed "s/ *$//")
    # shellcheck disable=SC2086
    press $keys
    case $want in
      last) want=$last ;;
      last-1) want=$((last - 1)) ;;
      after | before)
        # The frame is the viewer's to choose; it must move the right way.
        tries=0
        while :; do
          now=$(status_frame)
          if [ -n "$now" ] && { { [ "$want" = after ] && [ "$now" -gt "$shown" ]; } ||
            { [ "$want" = before ] && [ "$now" -lt "$shown" ]; }; }; then
            break
          fi
          tries=$((tries + 1))
          [ "$tries" -le 50 ] || fail "after '$keys': the frame did not move $want $shown: '$(status_line)'"
          sleep 0.1
        done
        want=$now
        ;;
    esac
    expect_shown "$want" 5
    shown=$want
    rows=$((rows + 1))
  done <"$work/table"
  [ "$rows" = "$(wc -l <"$work/table")" ] || fail "only $rows key sequences were played"
  keys="plus plus"
  press plus plus
  wait_for_status_line "  4x  paused" 5
  keys="minus minus minus"
  press minus minus minus
  wait_for_status_line "  1/2x  paused" 5
  # Playing on moves the frames, and what is shown is still the game's frame.
  keys="plus plus plus plus space"
  press plus plus plus plus
  before=$(status_frame)
  press space
  tries=0
  until [ "$(status_frame)" -gt $((before + 2)) ]; do
    tries=$((tries + 1))
    [ "$tries" -le 50 ] || fail "playing at 8x did not move on from frame $before: '$(status_line)'"
    sleep 0.1
  done
  keys="space"
  press space
  wait_for_status_line "  8x  paused" 5
  expect_shown "$(status_frame)" 5
  echo "$script: $rows key sequences, speed and playing all showed their frames"
}

# On a paused viewer: ? and h each show the key card over the page with the
# status line as it was (ending "? keys"); the next key, Right, only closes
# it, leaving the frame exactly as it was; after that Right steps again.
check_key_card() {
  frame=$(status_frame)
  before=$(status_line)
  case $before in
    *"  ? keys") ;;
    *) fail "the status line does not end with '? keys': '$before'" ;;
  esac
  for key in question h; do
    keys=$key
    press "$key"
    tries=0
    until page_text | grep -q "?  h          these keys"; do
      tries=$((tries + 1))
      [ "$tries" -le 50 ] || fail "after '$keys': no key card; the page shows:
$(page_text)"
      sleep 0.1
    done
    page_text >"$work/card"
    for line in "Space         pause or play on" "g 123 Enter   go to frame 123" "q             quit"; do
      grep -q -- "| *$line *|" "$work/card" || fail "after '$keys': the card has no '$line':
$(cat "$work/card")"
    done
    # Read again a few times: a screenshot may catch the window mid-redraw.
    tries=0
    until [ "$(status_line)" = "$before" ]; do
      tries=$((tries + 1))
      [ "$tries" -le 10 ] || fail "after '$keys': the status line is '$(status_line)', not '$before'"
      sleep 0.1
    done
    keys="$key Right"
    press Right
    expect_shown "$frame" 5
  done
  keys="Right"
  press Right
  expect_shown $((frame + 1)) 5
  echo "$script: the key card showed on ? and h, and the next key closed it"
}
