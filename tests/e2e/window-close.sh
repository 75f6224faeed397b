#!/bin/sh
# The real game under Xvfb: its window is titled "Untitled" and measures
# 640 x 480, it shows text in palette colours only, and closing the window
# (WM_DELETE_WINDOW, as a window manager's close button sends it) ends the
# program with status 0 within a few seconds.
#
#   window-close.sh BATTLE SEND-WINDOW-CLOSE
set -u
script=window-close
battle=$1
send_close=$2
. "$(dirname "$0")/xvfb-session.sh"

require_tools Xvfb xdotool import convert
start_xvfb
start_game "$battle"
window=$(find_game_window) || exit 1

eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 640 ] && [ "$HEIGHT" = 480 ] || fail "window is ${WIDTH}x${HEIGHT}, not 640x480"

# Let the first battle screen come up, then look at it.
sleep 1.5
import -window "$window" "$work/screen.png" || fail "cannot capture the window"
brightest=$(convert "$work/screen.png" -format '%[fx:maxima]' info:)
[ "$brightest" = 1 ] || fail "no bright white text in the window (brightest value $brightest)"
convert "$work/screen.png" -unique-colors -depth 8 txt:- | sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p' \
  >"$work/colors"
palette="000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA 555555 5555FF 55FF55 55FFFF
FF5555 FF55FF FFFF55 FFFFFF"
while read -r color; do
  case " $(echo $palette) " in
    *" $color "*) ;;
    *) fail "colour #$color on the screen is not in the 16-colour palette" ;;
  esac
done <"$work/colors"

"$send_close" "$window" || fail "could not ask the window to close"
wait_for_game 5
[ "$game_status" = 0 ] || fail "after the close the game ended with status '$game_status' (want 0): $(cat "$work/game.err")"
[ ! -s "$work/game.out" ] || fail "the game wrote to stdout: $(head -c 200 "$work/game.out")"
echo "$script: ok"
