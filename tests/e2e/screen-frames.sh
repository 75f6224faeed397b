# Shared by the end-to-end scripts that read the game's screen (POSIX sh,
# sourced after xvfb-session.sh): screenshots of the window decoded back into
# the text grid and compared with the frames battle-sim --trace prints.
# The caller sets battle_sim and screen_grid to the programs' paths.

# Milliseconds since the epoch.
now_ms() {
  date +%s%3N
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
  "$screen_grid" "$work/now.ppm" >"$work/now.txt" || return 0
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
