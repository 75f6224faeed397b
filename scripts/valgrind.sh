#!/usr/bin/env bash
# Builds the default preset and runs under valgrind's memcheck a traced
# battle-sim run (--trace --seed 7 --pauses 2000) and the unit tests. Fails on
# any memory error and on any block definitely lost.
#
#   scripts/valgrind.sh             builds in build/
#   BUILD_DIR=dir scripts/valgrind.sh   the default preset in another folder
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v valgrind >/dev/null; then
  echo "valgrind: valgrind is not installed (Debian package valgrind)" >&2
  exit 2
fi

build="${BUILD_DIR:-build}"
echo "valgrind: building the default preset in $build/"
if ! cmake --preset default -B "$build" >/dev/null ||
  ! cmake --build "$build" -j"$(nproc)" --target battle-sim platform_tests game_tests screen_tests >/dev/null; then
  echo "valgrind: the build FAILED" >&2
  exit 1
fi

memcheck=(valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite
  --show-leak-kinds=definite)
failed=0

echo "valgrind: battle-sim --trace --seed 7 --pauses 2000"
if ! "${memcheck[@]}" --log-file="$build/valgrind-sim.log" \
  "$build/sim/battle-sim" --trace --seed 7 --pauses 2000 >/dev/null; then
  cat "$build/valgrind-sim.log" >&2
  echo "valgrind: battle-sim FAILED; log in $build/valgrind-sim.log" >&2
  failed=1
fi

for floor in platform game screen; do
  echo "valgrind: unit tests of $floor/"
  log="$build/valgrind-$floor-tests"
  if ! "${memcheck[@]}" --log-file="$log.log" \
    "$build/tests/$floor/${floor}_tests" --gtest_brief=1 >"$log.out" 2>&1; then
    cat "$log.log" >&2
    tail -n 20 "$log.out" >&2
    echo "valgrind: unit tests of $floor/ FAILED; logs in $log.log and .out" >&2
    failed=1
  fi
done

if [ "$failed" -ne 0 ]; then exit 1; fi
echo "valgrind: no memory errors, nothing definitely lost"
