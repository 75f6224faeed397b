#!/usr/bin/env bash
# The core knows no front-end, and the linker says so:
#   1. libbattlecore.a of the default build (build/) needs no SDL or curses
#      symbol, and the unit-test, battle-sim-test and fuzz binaries load
#      neither libSDL2 nor libncurses;
#   2. battle-sim links no front-end's library, and its headless modes load
#      none at run time (LD_DEBUG=libs): only --window, --terminal, --watch
#      and --channel load its front-ends module;
#   3. the core preset (every front-end off, build-core/) configures, builds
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

# battle-sim links no front-end either: it loads its front-ends module
# (frontends.so) for the window's and the terminal's modes alone. The dynamic
# loader itself lists every library a run loads (LD_DEBUG=libs), those
# loaded later by dlopen too.
sim=build/sim/battle-sim
front_ends='libSDL2|libX11|libxcb|libncurses|libtinfo|libpulse|/frontends\.so'
[ -x "$sim" ] || fail "$sim is missing"
if ldd "$sim" | grep -iE "$front_ends"; then
  fail "$sim links a front-end's library"
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# loaded_by ARGUMENT...: the libraries battle-sim loads in that run, one a
# line; its exit status is battle-sim's.
loaded_by() {
  local status=0
  LD_DEBUG=libs env -u DISPLAY -u WAYLAND_DISPLAY "$sim" "$@" </dev/null >/dev/null \
    2>"$scratch/loader.log" || status=$?
  sed -n 's/.*calling init: //p' "$scratch/loader.log"
  return "$status"
}
"$sim" --games 20 --json >"$scratch/a.json" || fail "$sim --games 20 --json failed"
cp "$scratch/a.json" "$scratch/b.json"
modes=0
for mode in "--version" "--help" "--trace --seed 7 --pauses 3" "--games 20" "--games 20 --json" \
  "--record $scratch/game.cast --seed 7 --to 5" "--record $scratch/still.png --seed 7 --at 5" \
  "--record $scratch/game.gif --seed 7 --to 5" "--notable 20" \
  "--compare $scratch/a.json $scratch/b.json"; do
  # shellcheck disable=SC2086 # each mode is its words
  loaded=$(loaded_by $mode) || fail "$sim $mode ended with status $?"
  [ -n "$loaded" ] || fail "LD_DEBUG=libs shows no library that $sim $mode loads"
  if grep -iE "$front_ends" <<<"$loaded"; then
    fail "$sim $mode loads a front-end's library"
  fi
  modes=$((modes + 1))
done
# The same check sees the module and SDL2 where a mode does load them.
loaded=$(loaded_by --window --seed 1) || true
grep -q '/frontends\.so$' <<<"$loaded" ||
  fail "LD_DEBUG=libs does not show $sim --window loading its front-ends module"
grep -q 'libSDL2' <<<"$loaded" || fail "LD_DEBUG=libs does not show $sim --window loading SDL2"
echo "core-check: $sim links no front-end, and $modes runs of its headless modes load none"

echo "core-check: building the core preset (no front-end) in build-core/"
cmake --preset core >/dev/null
cmake --build --preset core -j"$(nproc)" >/dev/null || fail "the core preset does not build"
ctest --preset core --no-tests=error -j"$(nproc)" | tail -3
echo "core-check: the core alone builds and passes its tests"
