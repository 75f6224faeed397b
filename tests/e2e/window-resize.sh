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

require_tools Xvfb xdotool import convert compare identify openbox xprop
start_xvfb 1600x1000
start_window_manager
start_game "$battle"
window=$(find_game_window) || exit 1
xdotool windowmove --sync "$window" 0 0
sleep 1.2

for try in 1 2 3 4 5; do
  capture "$window" "$work/before.ppm"
  [ "$(picture_size "$work/before.ppm")" = 640x480 ] ||
    fail "the window shows $(picture_size "$work/before.ppm"), not 640x480"
  [ "$(convert "$work/before.ppm" -format '%[fx:maxima]' info:)" = 1 ] ||
    fail "no text on the page to compare"
  xdotool windowsize "$window" 1280 960
  wait_for_size "$window" 1280x960
  sleep 0.1
  capture "$window" "$work/doubled.ppm"
  xdotool windowsize "$window" 640 480
  wait_for_size "$window" 640x480
  sleep 0.1
  capture "$window" "$work/after.ppm"
  if shows_page_scaled "$work/doubled.ppm" "$work/before.ppm" "$work/after.ppm" 2; then
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $(cat "$work/game.err")"
    echo "$script: ok (1280x960 is the page doubled, pixel for pixel; try $try)"
    exit 0
  fi
  same_picture "$work/before.ppm" "$work/after.ppm" &&
    fail "at 1280x960 the window is not the page doubled: $mismatch pixels differ"
  sleep 0.3
done
fail "the page changed during each of $try tries"
