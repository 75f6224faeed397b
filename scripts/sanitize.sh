#!/usr/bin/env bash
# Builds the asan preset (AddressSanitizer and UndefinedBehaviorSanitizer,
# every report fatal, in build-asan/) and runs under it the unit tests and the
# battle-sim tests (ctest labels unit and sim), then
# `battle-sim --games 2000`. Fails on the first sanitizer report, leak or
# failed test.
#
#   scripts/sanitize.sh [games]     default 2000
set -euo pipefail
cd "$(dirname "$0")/.."

games="${1:-2000}"
if ! [[ "$games" =~ ^[1-9][0-9]*$ ]]; then
  echo "sanitize: the number of games must be a whole number above 0, not '$games'" >&2
  exit 2
fi

build="build-asan"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan-suppressions.txt:print_suppressions=0"

echo "sanitize: building the asan preset in $build/"
if ! cmake --preset asan >/dev/null || ! cmake --build --preset asan -j"$(nproc)" >/dev/null; then
  echo "sanitize: the asan build FAILED" >&2
  exit 1
fi

echo "sanitize: unit and battle-sim tests"
if ! ctest --preset asan -L '^(unit|sim)$' --no-tests=error -j"$(nproc)" >"$build/sanitize-tests.log" 2>&1; then
  grep -E 'Failed|\*\*\*|ERROR: |runtime error' "$build/sanitize-tests.log" | head -n 40 >&2 || true
  echo "sanitize: tests FAILED under the sanitizers; full log in $build/sanitize-tests.log" >&2
  exit 1
fi
grep -E "tests passed" "$build/sanitize-tests.log" || true

sim="$build/sim/battle-sim"
if [ -x "$sim" ]; then
  echo "sanitize: battle-sim --games $games"
  if ! "$sim" --games "$games" >"$build/sanitize-sim.log" 2>&1 ||
    grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error' "$build/sanitize-sim.log"; then
    tail -n 40 "$build/sanitize-sim.log" >&2
    echo "sanitize: battle-sim FAILED under the sanitizers; full log in $build/sanitize-sim.log" >&2
    exit 1
  fi
else
  echo "sanitize: no battle-sim in $build/tools, skipping the games"
fi
echo "sanitize: no sanitizer report"
