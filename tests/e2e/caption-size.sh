#!/bin/sh
# The window of battle is titled "Untitled" (both the ICCCM and the EWMH
# name) and its client area, and so a screenshot of it, is 640 x 480.
#
#   caption-size.sh BATTLE SEND-WINDOW-CLOSE
set -u
script=caption-size
battle=$1
send_close=$2
. "$(dirname "$0")/xvfb-session.sh"

require_tools Xvfb xdotool xprop xwininfo import identify
start_xvfb
start_game "$battle"
window=$(find_game_window) || exit 1

for property in WM_NAME _NET_WM_NAME; do
  name=$(xprop -id "$window" "$property")
  case "$name" in
    *' = "Untitled"') ;;
    *) fail "the window's $property is not \"Untitled\": $name" ;;
  esac
done
width=$(xwininfo -id "$window" | sed -n 's/^ *Width: //p')
height=$(xwininfo -id "$window" | sed -n 's/^ *Height: //p')
[ "$width" = 640 ] && [ "$height" = 480 ] || fail "the client area is ${width}x${height}, not 640x480"
import -window "$window" "$work/screen.png" || fail "cannot capture the window"
size=$(identify -format '%wx%h' "$work/screen.png")
[ "$size" = 640x480 ] || fail "a screenshot of the window is $size, not 640x480"

"$send_close" "$window" || fail "could not ask the window to close"
wait_for_game 5
[ "$game_status" = 0 ] || fail "after the close the game ended with status '$game_status'"
echo "$script: ok"
