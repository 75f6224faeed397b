#!/bin/sh
# The page's live region speaks the lines that battle-sim --lines writes and
# the .txt battle log keeps: one source (screen/SpokenView) for the three.
# For a few seeds, the lines web-announcements gives frame by frame equal
# those of battle-sim --lines, read without their level and opponent.
#
#   live-region-lines.sh BATTLE-SIM WEB-ANNOUNCEMENTS
set -eu
sim=$1
announcements=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for seed in 7 123 2024; do
  "$announcements" "$seed" 1000000 >"$work/spoken"
  # "frame N  level L  OPPONENT  LINE", then the closing prompt alone, in the
  # last frame.
  "$sim" --lines --seed "$seed" --pause-ms 0 </dev/null | awk -F '  ' '
    /^frame / { frame = substr($1, 7); print "frame " frame ": " $4; next }
    { print "frame " frame ": " $0 }
  ' >"$work/lines"
  [ -s "$work/lines" ] || { echo "live-region-lines: no lines for seed $seed" >&2; exit 1; }
  if ! cmp -s "$work/spoken" "$work/lines"; then
    echo "live-region-lines: seed $seed: the live region and --lines differ:" >&2
    diff "$work/spoken" "$work/lines" | head -n 10 >&2
    exit 1
  fi
done
echo "live-region-lines: ok"
