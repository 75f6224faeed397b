#!/bin/sh
# The speed-up of battle-sim --jobs: the same games on one core and on every
# core, with the time of each, the speed-up over the number of cores, and the
# CPU time the games took on every core against one (how much dearer a game
# is when all the cores play; needs /usr/bin/time, else left out).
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

timer=
if [ -x /usr/bin/time ]; then timer=/usr/bin/time; fi
cpu_file=$(mktemp)
trap 'rm -f "$cpu_file"' EXIT INT TERM

now() { date +%s.%N; }

# Prints the wall-clock seconds of --jobs $1; its CPU seconds go to $cpu_file.
seconds() {
  start=$(now)
  if [ -n "$timer" ]; then
    "$timer" -o "$cpu_file" -f '%U %S' "$sim" --games "$games" --jobs "$1" --json >/dev/null
  else
    "$sim" --games "$games" --jobs "$1" --json >/dev/null
    echo "0 0" >"$cpu_file"
  fi
  end=$(now)
  awk -v start="$start" -v end="$end" 'BEGIN { print end - start }'
}

cpu() { awk '{ print $1 + $2 }' "$cpu_file"; }

one=$(seconds 1)
one_cpu=$(cpu)
all=$(seconds "$cores")
all_cpu=$(cpu)
awk -v one="$one" -v all="$all" -v cores="$cores" -v games="$games" \
    -v one_cpu="$one_cpu" -v all_cpu="$all_cpu" 'BEGIN {
  printf "games: %d, cores: %d\n", games, cores
  printf "--jobs 1: %.2f s\n", one
  printf "--jobs %d: %.2f s\n", cores, all
  printf "speed-up: %.2f x, %.2f x the number of cores (goal: 0.9)\n", one / all, one / all / cores
  if (one_cpu > 0)
    printf "CPU time, --jobs %d against --jobs 1: %.2f s against %.2f s (%.2f x)\n", cores, all_cpu, one_cpu, all_cpu / one_cpu
}'
