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
  ! cmake --build "$build" -j"$(nproc)" --target battle-sim battle_tests >/dev/null; then
  echo "valgrind: the build FAILED" >&2
  exit 1
fi

memcheck=(valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite
  --show-leak-kinds=definite)
failed=0

echo "valgrind: battle-sim --trace --seed 7 --pauses 2000"
if ! "${memcheck[@]}" --log-file="$build/valgrind-sim.log" \
  "$build/tools/battle-sim" --trace --seed 7 --pauses 2000 >/dev/null; then
  cat "$build/valgrind-sim.log" >&2
  echo "valgrind: battle-sim FAILED; log in $build/valgrind-sim.log" >&2
  failed=1
fi

echo "valgrind: unit tests"
if ! "${memcheck[@]}" --log-file="$build/valgrind-tests.log" \
  "$build/tests/battle_tests" --gtest_brief=1 >"$build/valgrind-tests.out" 2>&1; then
  cat "$build/valgrind-tests.log" >&2
  tail -n 20 "$build/valgrind-tests.out" >&2
  echo "valgrind: unit tests FAILED; logs in $build/valgrind-tests.log and .out" >&2
  failed=1
fi

if [ "$failed" -ne 0 ]; then exit 1; fi
echo "valgrind: no memory errors, nothing definitely lost"
