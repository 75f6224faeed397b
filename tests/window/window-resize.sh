#!/bin/sh
# The real game under Xvfb and a window manager: resized to 1280 x 960, its
# window shows the 640 x 480 page with every pixel doubled; back at 640 x 480 it
# shows the page pixel for pixel again.
#
# The game moves on every second, so each try captures the page before and
# after the doubled one: the doubled picture must equal one of the two. Only
# when the page changed in between (and the doubled picture caught the change)
# is the try repeated.
#
#   window-resize.sh BATTLE
set -u
script="window-resize"
battle=$1
here=$(dirname "$0")
. "$here/xvfb-session.sh"
. "$here/page-images.sh"

open_on_wide_desktop "$battle"
xdotool windowmove --sync "$window" 0 0
sleep 1.2

# The window at 640 x 480, at 1280 x 960, and at 640 x 480 again.
capture_resized() {
  capture "$window" "$work/before.ppm"
  [ "$(picture_size "$work/before.ppm")" = 640x480 ] ||
    fail "the window shows $(picture_size "$work/before.ppm"), not 640x480"
  [ "$(convert "$work/before.ppm" -format '%[fx:maxima]' info:)" = 1 ] ||
    fail "no text on the page to compare"
  xdotool windowsize "$window" 1280 960
  wait_for_size "$window" 1280x960
  sleep 0.1
  capture "$window" "$work/scaled.ppm"
  xdotool windowsize "$window" 640 480
  wait_for_size "$window" 640x480
  sleep 0.1
  capture "$window" "$work/after.ppm"
}

expect_page_scaled capture_resized 2 "at 1280x960 the window is not the page doubled"
echo "$script: ok (1280x960 is the page doubled, pixel for pixel; try $try)"
