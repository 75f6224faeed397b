#!/bin/sh
# Runs the game under Xvfb and saves a picture of its window after a given
# number of seconds (default 1.5), then closes it. Not a test: for the docs.
#
#   take-screenshot.sh BATTLE SEND-WINDOW-CLOSE OUT.png [SECONDS]
set -u
script=take-screenshot
battle=$1
send_close=$2
out=$3
delay=${4:-1.5}
. "$(dirname "$0")/xvfb-session.sh"

require_tools Xvfb xdotool import
start_xvfb
start_game "$battle"
window=$(find_game_window) || exit 1
sleep "$delay"
import -window "$window" "$out" || fail "cannot capture the window"
"$send_close" "$window" || fail "could not ask the window to close"
wait_for_game 5
echo "$script: wrote $out"
