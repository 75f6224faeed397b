#!/usr/bin/env bash
# Soak: battle-sim plays whole games on every core until at least BATTLES
# battles have been fought (default 10^7, some 42000 games). Fails when
# battle-sim fails or hangs, when a game neither ended nor was stopped at its
# battle limit (ended + still going must be every game), or when fewer battles
# than asked for were fought. Prints the figures and the time taken.
#
#   scripts/soak.sh [battles]            builds the default preset in build/
#   BUILD_DIR=dir scripts/soak.sh ...    the default preset in another folder
#   SOAK_TIMEOUT=s                       seconds one battle-sim run may take
#                                        before it counts as hung (default 1800)
#
# More than 2.4 * 10^8 battles are played as several runs of at most 10^6
# games, each from its own seed.
set -euo pipefail
cd "$(dirname "$0")/.."

target="${1:-10000000}"
if ! [[ "$target" =~ ^[1-9][0-9]{0,14}$ ]]; then
  echo "soak: the number of battles must be a whole number from 1 to 10^15, not '$target'" >&2
  exit 2
fi
time_limit="${SOAK_TIMEOUT:-1800}"

build="${BUILD_DIR:-build}"
echo "soak: building battle-sim (default preset) in $build/"
if ! cmake --preset default -B "$build" >/dev/null ||
  ! cmake --build "$build" -j"$(nproc)" --target battle-sim >/dev/null; then
  echo "soak: the build FAILED" >&2
  exit 1
fi
sim="$build/sim/battle-sim"

# A game that ends lasts some 250 to 270 battles; one that can no longer end
# is stopped a little earlier. 240 a game leaves a margin.
battles_per_game=240
most_games_per_run=1000000
games=$(((target + battles_per_game - 1) / battles_per_game))
jobs=$(nproc)

# The whole number under key $1 in the JSON object in file $2.
field() {
  grep -o "\"$1\":[0-9]*" "$2" | head -n 1 | cut -d: -f2
}

started=$(date +%s%N)
total_battles=0
total_ended=0
total_still_going=0
total_cannot_end=0
left=$games
run=0
while [ "$left" -gt 0 ]; do
  count=$((left < most_games_per_run ? left : most_games_per_run))
  report="$build/soak-$run.json"
  echo "soak: battle-sim --games $count --seed $run --jobs $jobs --json"
  status=0
  timeout --kill-after=10 "$time_limit" \
    "$sim" --games "$count" --seed "$run" --jobs "$jobs" --json >"$report" || status=$?
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "soak: battle-sim HUNG: still running after $time_limit s" >&2
    exit 1
  elif [ "$status" -ne 0 ]; then
    echo "soak: battle-sim FAILED with status $status" >&2
    exit 1
  fi
  played=$(field games "$report")
  ended=$(field ended "$report")
  still_going=$(field still_going "$report")
  battles=$(field total_battles "$report")
  cannot_end=$(field can_no_longer_end "$report")
  if [ -z "$played" ] || [ -z "$ended" ] || [ -z "$still_going" ] || [ -z "$battles" ]; then
    echo "soak: battle-sim's report in $report lacks games, ended, still_going or total_battles" >&2
    exit 1
  fi
  if [ "$played" -ne "$count" ] || [ $((ended + still_going)) -ne "$count" ]; then
    echo "soak: of $count games $ended ended and $still_going were stopped, $played reported" >&2
    exit 1
  fi
  total_battles=$((total_battles + battles))
  total_ended=$((total_ended + ended))
  total_still_going=$((total_still_going + still_going))
  total_cannot_end=$((total_cannot_end + ${cannot_end:-0}))
  left=$((left - count))
  run=$((run + 1))
done
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
seconds="$((elapsed_ms / 1000)).$(printf '%03d' $((elapsed_ms % 1000)))"

echo "soak: $games games on $jobs cores in $seconds s: $total_battles battles;" \
  "$total_ended ended, $total_still_going stopped ($total_cannot_end could no longer end)"
if [ "$total_battles" -lt "$target" ]; then
  echo "soak: only $total_battles battles, fewer than the $target asked for" >&2
  exit 1
fi
echo "soak: every game ended or was stopped; at least $target battles"
