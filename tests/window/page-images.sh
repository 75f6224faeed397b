# Shared by the end-to-end scripts that look at the page's pixels (POSIX sh,
# sourced after xvfb-session.sh). Pictures are kept as PPM, plain RGB, so that
# two of them compare pixel for pixel whatever the capture chose to store.

# Starts the game (the command "$@") on a desktop of 1600 x 1000 pixels with a
# window manager, room enough for the page doubled; sets window.
open_on_wide_desktop() {
  require_tools Xvfb xdotool import convert compare identify openbox xprop
  start_desktop 1600x1000
  open_game_window "$@"
}

# Saves what window $1 shows (or the whole screen for "root") as $2.
capture() {
  import -window "$1" "ppm:$2" || fail "cannot capture window $1"
}

# The number of pixels that differ between two pictures of the same size; the
# comparison fails when their sizes differ.
differing_pixels() {
  compare -metric AE "$1" "$2" null: 2>&1
}

same_picture() {
  [ "$(differing_pixels "$1" "$2")" = 0 ]
}

# Writes $1 scaled by the whole factor $2 into $3, every pixel a square block.
scale_picture() {
  convert "$1" -sample "$(($2 * 100))%" "ppm:$3" || fail "cannot scale $1"
}

# Width and height of a picture, as WIDTHxHEIGHT.
picture_size() {
  identify -format '%wx%h' "$1"
}

# Succeeds when $1 shows the 640 x 480 page $2 or $3, every pixel scaled up by
# the factor $4; sets "mismatch" to what differs from $2 otherwise.
shows_page_scaled() {
  scale_picture "$2" "$4" "$work/scaled-before.ppm"
  scale_picture "$3" "$4" "$work/scaled-after.ppm"
  same_picture "$1" "$work/scaled-before.ppm" && return 0
  same_picture "$1" "$work/scaled-after.ppm" && return 0
  mismatch=$(differing_pixels "$1" "$work/scaled-before.ppm")
  return 1
}

# Tries up to five times to see the page scaled by the factor $2: $1 names a
# function that captures the page as it is into $work/before.ppm, then scaled
# into $work/scaled.ppm, then as it is again into $work/after.ppm. The game
# moves on now and then, so the scaled picture must equal the page before or
# after it; a try is repeated only when the page changed in between. Fails
# with $3 and the count of differing pixels when the page held still and the
# scaled picture is not it, and when the game has ended. Sets try.
expect_page_scaled() {
  for try in 1 2 3 4 5; do
    "$1"
    if shows_page_scaled "$work/scaled.ppm" "$work/before.ppm" "$work/after.ppm" "$2"; then
      kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $(cat "$work/game.err")"
      return 0
    fi
    same_picture "$work/before.ppm" "$work/after.ppm" && fail "$3: $mismatch pixels differ"
    sleep 0.3
  done
  fail "the page changed during each of $try tries"
}
