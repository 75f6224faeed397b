# Shared by the end-to-end scripts that look at the page's pixels (POSIX sh,
# sourced after xvfb-session.sh). Pictures are kept as PPM, plain RGB, so that
# two of them compare pixel for pixel whatever the capture chose to store.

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
