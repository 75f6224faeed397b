#!/bin/sh
# The speed-up of battle-sim --jobs: the same games on one core and on every
# core, with the time of each and the speed-up over the number of cores.
#
#   bench/jobs_speedup.sh [BATTLE_SIM [GAMES]]
#
# BATTLE_SIM defaults to build-release/sim/battle-sim, GAMES to 10000.
set -eu

sim=${1:-build-release/sim/battle-sim}
games=${2:-10000}
cores=$(nproc)

if [ ! -x "$sim" ]; then
  echo "jobs_speedup.sh: $sim is not an executable battle-sim; build it first" >&2
  exit 2
fi

now() { date +%s.%N; }

seconds() {
  start=$(now)
  "$sim" --games "$games" --jobs "$1" --json >/dev/null
  end=$(now)
  awk -v start="$start" -v end="$end" 'BEGIN { print end - start }'
}

one=$(seconds 1)
all=$(seconds "$cores")
awk -v one="$one" -v all="$all" -v cores="$cores" -v games="$games" 'BEGIN {
  printf "games: %d, cores: %d\n", games, cores
  printf "--jobs 1: %.2f s\n", one
  printf "--jobs %d: %.2f s\n", cores, all
  printf "speed-up: %.2f x, %.2f x the number of cores (goal: 0.8)\n", one / all, one / all / cores
}'
