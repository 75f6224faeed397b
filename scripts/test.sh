#!/usr/bin/env bash
# Installs what is missing (test tools too), builds everything and runs every
# check, stage by stage:
#   1. unit, battle-sim, window (Xvfb) and terminal (tmux) tests, under CTest
#   2. the core alone: no front-end symbol or library in the core and its
#      tests, and a build with every front-end off passes its tests
#   3. soak: battle-sim plays over 10^7 battles on all cores
#   4. AddressSanitizer and UndefinedBehaviorSanitizer
#   5. valgrind memcheck
#   6. fuzzing, 60 s per target
#   7. static analysis and formatting
#   8. the Debian package: build, install, run, remove
#   9. the web page in headless chromium and firefox-esr
#
#   scripts/test.sh            every stage
#   scripts/test.sh --quick    stage 1 only
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
case "${1:-}" in
  --quick) quick=1 ;;
  "") ;;
  *)
    echo "usage: $0 [--quick]" >&2
    exit 2
    ;;
esac

stage() {
  echo
  echo "=== $1 ($(date -u +%H:%M:%S))"
}

scripts/install-deps.sh test

stage "build and test: unit, battle-sim, window and terminal"
cmake --preset default >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure --no-tests=error -j"$(nproc)"

if [ "$quick" -eq 1 ]; then
  exit 0
fi

stage "the core alone"
scripts/core-check.sh

stage "soak"
scripts/soak.sh

stage "sanitizers"
scripts/sanitize.sh

stage "valgrind"
scripts/valgrind.sh

stage "fuzzing"
scripts/fuzz.sh 60

stage "the core's fuzzers load no front-end"
scripts/core-check.sh

stage "static analysis"
scripts/lint.sh

stage "package"
sh tests/package/package-test.sh

stage "web page in real browsers"
scripts/install-deps.sh web
scripts/web-test.sh

stage "all checks passed"
