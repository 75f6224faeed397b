#!/usr/bin/env bash
# The core knows no front-end, and the linker says so:
#   1. libbattlecore.a of the default build (build/) needs no SDL or curses
#      symbol, and the unit-test, battle-sim-test and fuzz binaries load
#      neither libSDL2 nor libncurses;
#   2. the core preset (every front-end off, build-core/) configures, builds
#      and passes its tests.
#
#   scripts/core-check.sh             after the default build (scripts/test.sh does that)
#   scripts/core-check.sh --binaries  step 1 alone (after fuzzing, for the fuzzers)
set -euo pipefail
cd "$(dirname "$0")/.."

binaries_only=false
case "${1:-}" in
  "") ;;
  --binaries) binaries_only=true ;;
  *)
    echo "usage: $0 [--binaries]" >&2
    exit 2
    ;;
esac

fail() {
  echo "core-check: FAILED: $*" >&2
  exit 1
}

core=build/libbattlecore.a
[ -f "$core" ] || fail "$core is missing: build the default preset first"
if nm -u "$core" | grep -iE 'SDL_|curses|initscr|tigetstr|setupterm|wrefresh|newterm' >/tmp/core-check.$$; then
  cat /tmp/core-check.$$ >&2
  rm -f /tmp/core-check.$$
  fail "$core needs front-end symbols"
fi
rm -f /tmp/core-check.$$
echo "core-check: $core needs no SDL or curses symbol"

binaries=(build/tests/platform/platform_tests build/tests/game/game_tests build/tests/screen/screen_tests
  build/tests/play/play_tests build/tests/viewer/viewer_tests build/tests/sim/sim_tests)
for fuzzer in build-fuzz/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] && binaries+=("$fuzzer")
done
for binary in "${binaries[@]}"; do
  [ -x "$binary" ] || fail "$binary is missing"
  if ldd "$binary" | grep -iE 'libSDL2|libncurses|libtinfo'; then
    fail "$binary loads a front-end's library"
  fi
done
echo "core-check: ${#binaries[@]} test and fuzz binaries load neither libSDL2 nor libncurses"
$binaries_only && exit 0

echo "core-check: building the core preset (no front-end) in build-core/"
cmake --preset core >/dev/null
cmake --build --preset core -j"$(nproc)" >/dev/null || fail "the core preset does not build"
ctest --preset core --no-tests=error -j"$(nproc)" | tail -3
echo "core-check: the core alone builds and passes its tests"
