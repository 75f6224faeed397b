#!/bin/sh
# The real game under Xvfb and a window manager, on a 1600 x 1000 screen: F11
# makes the window fill the screen, where the page is scaled by the largest
# whole factor that fits (2, so 1280 x 960) and centred on black; Alt+Enter
# brings back the 640 x 480 window.
#
# As in window-resize.sh, the scaled page must equal the page captured just
# before or just after it, and a try is only repeated when the page changed.
#
#   window-fullscreen.sh BATTLE
set -u
script="window-fullscreen"
battle=$1
here=$(dirname "$0")
. "$here/xvfb-session.sh"
. "$here/page-images.sh"

open_on_wide_desktop "$battle"
xdotool windowfocus --sync "$window"
sleep 1.2

# Where the doubled page stands on the screen: centred on both axes.
page=1280x960+160+20

# The window, the screen in fullscreen cut down to the page, the window again.
capture_fullscreen() {
  capture "$window" "$work/before.ppm"
  xdotool key F11
  wait_for_size "$window" 1600x1000
  sleep 0.1
  capture root "$work/screen.ppm"
  xdotool key alt+Return
  wait_for_size "$window" 640x480
  sleep 0.1
  capture "$window" "$work/after.ppm"

  convert "$work/screen.ppm" -crop "$page" +repage "ppm:$work/scaled.ppm"
  convert "$work/screen.ppm" -fill black -draw "rectangle 160,20 1439,979" "ppm:$work/border.ppm"
  [ "$(convert "$work/border.ppm" -format '%[fx:maxima]' info:)" = 0 ] ||
    fail "outside $page the screen is not black"
}

expect_page_scaled capture_fullscreen 2 "in fullscreen $page is not the page doubled"
echo "$script: ok (fullscreen shows the page doubled at $page on black; try $try)"
