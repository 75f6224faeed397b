#!/bin/sh
# The game's window carries the installed icon: starts BATTLE on a private
# Xvfb display and compares the window's _NET_WM_ICON, pixel for pixel, with
# ICON.png (the 64 x 64 one the package installs).
#
#   tests/package/window-icon.sh BATTLE ICON.png
set -u
script=window-icon
. "$(dirname "$0")/../window/xvfb-session.sh"
[ $# = 2 ] || fail "usage: window-icon.sh BATTLE ICON.png"
require_tools Xvfb xdotool xprop convert od
battle=$1
icon=$2

# The PNG as the window property lists it: width, height, then one opaque
# 0xAARRGGBB number a pixel.
icon_size=$(convert "$icon" -format '%w %h' info:) || fail "cannot read $icon"
convert "$icon" -depth 8 rgb:- | od -An -v -tu1 |
  awk -v size="$icon_size" '
    BEGIN { split(size, side, " "); printf "%d, %d", side[1], side[2] }
    { for (i = 1; i <= NF; i++) { rgb[n % 3] = $i; n++
        if (n % 3 == 0) printf ", %.0f", 4278190080 + rgb[0] * 65536 + rgb[1] * 256 + rgb[2] } }
    END { print "" }' >"$work/wanted"

start_xvfb 800x600
open_game_window "$battle"
tries=0
until xprop -id "$window" -notype 32c _NET_WM_ICON >"$work/property" 2>&1 &&
  grep -q '= [0-9]' "$work/property"; do
  tries=$((tries + 1))
  [ "$tries" -le 50 ] || fail "the window has no icon after 5 s: $(head -c 200 "$work/property")"
  sleep 0.1
done
sed 's/^_NET_WM_ICON = //' "$work/property" | tr -d '\n' >"$work/shown"
echo >>"$work/shown"
if ! cmp -s "$work/wanted" "$work/shown"; then
  fail "the window's icon is not $icon: it starts $(head -c 60 "$work/shown"), the file $(head -c 60 "$work/wanted")"
fi
echo "$script: ok (the window shows the $(echo "$icon_size" | tr ' ' x) icon of $icon)"
