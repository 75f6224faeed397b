#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset, clang, build-fuzz/) and runs each
# of them for the given number of seconds, all at once, starting from the
# committed seeds in fuzz/corpus/. Fails if any target finds a crash, a
# sanitizer report, a failed check, a hang (one input over 10 s) or runs out
# of memory; the input that did it is kept in build-fuzz/artifacts/.
#
#   scripts/fuzz.sh [seconds]     default 60
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "fuzz: the time must be a whole number of seconds, not '$seconds'" >&2
  exit 2
fi

targets=(number_to_text text_grid random_file viewer_keys)
build="build-fuzz"

echo "fuzz: building the fuzz preset in $build/"
if ! cmake --preset fuzz >/dev/null ||
  ! cmake --build --preset fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}" >/dev/null; then
  echo "fuzz: the fuzz build FAILED" >&2
  exit 1
fi

mkdir -p "$build/artifacts"
declare -A pids
for target in "${targets[@]}"; do
  # New inputs go to the build folder's corpus; the committed seeds stay as they are.
  mkdir -p "$build/corpus/$target"
  echo "fuzz: running fuzz_$target for $seconds s"
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
    "$build/corpus/$target" "fuzz/corpus/$target" >"$build/fuzz-$target.log" 2>&1 &
  pids[$target]=$!
done

failed=()
for target in "${targets[@]}"; do
  if wait "${pids[$target]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-$target.log" |
      grep -o '[0-9]*$' || echo "?")
    echo "fuzz: fuzz_$target passed ($runs inputs)"
  else
    failed+=("$target")
    echo "fuzz: fuzz_$target FAILED; the end of $build/fuzz-$target.log:" >&2
    tail -n 40 "$build/fuzz-$target.log" >&2
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: ${#failed[@]} target(s) failed: ${failed[*]}; inputs in $build/artifacts/" >&2
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets ran $seconds s without a finding"
