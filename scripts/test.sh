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
#
# Each stage prints its name, a line at least every 30 s while it works and its
# time; the run ends with a table of the stages, their status and time.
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

# Each stage prints its name, a line at least every 30 s while it works, and
# its time at the end; the run ends with a table of the stages.
names=()
results=()
times=()
stage_pid=""
heartbeat_pid=""
stop_stage() {
  [ -n "$heartbeat_pid" ] && kill "$heartbeat_pid" 2>/dev/null || true
  [ -n "$stage_pid" ] && kill -- "-$stage_pid" 2>/dev/null || kill "$stage_pid" 2>/dev/null || true
}
trap 'stop_stage; exit 130' INT TERM HUP

summary() {
  echo
  echo "=== stages"
  local index
  for index in "${!names[@]}"; do
    printf '  %-56s %-7s %6ss\n' "${names[$index]}" "${results[$index]}" "${times[$index]}"
  done
}

run_stage() {
  local name=$1
  shift
  echo
  echo "=== $name ($(date -u +%H:%M:%S))"
  local start=$SECONDS status=0
  set -m
  "$@" &
  stage_pid=$!
  set +m
  (
    while sleep 30; do echo "... $name: still working, $((SECONDS - start)) s so far"; done
  ) &
  heartbeat_pid=$!
  wait "$stage_pid" || status=$?
  kill "$heartbeat_pid" 2>/dev/null || true
  wait "$heartbeat_pid" 2>/dev/null || true
  stage_pid=""
  heartbeat_pid=""
  local elapsed=$((SECONDS - start))
  names+=("$name")
  times+=("$elapsed")
  if [ "$status" -ne 0 ]; then
    results+=(FAILED)
    echo "=== $name FAILED after $elapsed s"
    summary
    exit "$status"
  fi
  results+=(passed)
  echo "=== $name: $elapsed s"
}

build_and_test() {
  cmake --preset default >/dev/null
  cmake --build build -j"$(nproc)"
  ctest --test-dir build --output-on-failure --no-tests=error -j"$(nproc)"
}

web_page() {
  scripts/install-deps.sh web
  scripts/web-test.sh
}

run_stage "install what is missing" scripts/install-deps.sh test
run_stage "build and test: unit, battle-sim, window and terminal" build_and_test

if [ "$quick" -eq 1 ]; then
  summary
  exit 0
fi

run_stage "the core alone" scripts/core-check.sh
run_stage "soak" scripts/soak.sh
run_stage "sanitizers" scripts/sanitize.sh
run_stage "valgrind" scripts/valgrind.sh
run_stage "fuzzing" scripts/fuzz.sh 60
run_stage "the core's fuzzers load no front-end" scripts/core-check.sh --binaries
run_stage "static analysis" scripts/lint.sh
run_stage "package" sh tests/package/package-test.sh
run_stage "web page in real browsers" web_page

summary
echo
echo "=== all checks passed ($(date -u +%H:%M:%S))"
