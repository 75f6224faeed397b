#!/usr/bin/env bash
# Makes docs/battle.gif, the picture at the top of the README: a short clip of
# seed 7 (Andariel's fight), recorded by battle-sim itself, made to loop by
# gifsicle (Debian package gifsicle).
#
#   scripts/readme-gif.sh [BATTLE-SIM]    default build/sim/battle-sim
set -euo pipefail
cd "$(dirname "$0")/.."
sim=${1:-build/sim/battle-sim}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$sim" --record "$work/clip.gif" --seed 7 --from 272 --to 330 --pause-ms 400
gifsicle -O3 --loopcount=forever "$work/clip.gif" -o "$work/loop.gif"
mv "$work/loop.gif" docs/battle.gif
echo "readme-gif: docs/battle.gif, $(stat -c %s docs/battle.gif) bytes"
