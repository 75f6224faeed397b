#!/bin/sh
# battle-sim --trace through a pipe, against a baseline build's and against
# cat of the same bytes, in the same run. Prints a Markdown table.
#
#   bench/trace_bench.sh BATTLE-SIM BASELINE-BATTLE-SIM [PAUSES]   (default 100000)
#
# Each traces PAUSES frames of a game that never ends (about 4.9 kB a frame)
# into `cat >/dev/null`; the same bytes, from a file in /dev/shm, go through
# `cat | cat >/dev/null`. The two builds must trace the same bytes. Best of 5
# runs each, taken in turn.
set -eu
[ $# -ge 2 ] || {
  echo "usage: bench/trace_bench.sh BATTLE-SIM BASELINE-BATTLE-SIM [PAUSES]" >&2
  exit 2
}
battle_sim=$1
baseline=$2
pauses=${3:-100000}
# A game that never ends: the party beats every boss and can no longer lose.
seed=3280991106851806072
for program in "$battle_sim" "$baseline"; do
  [ -x "$program" ] || {
    echo "trace_bench: $program is missing" >&2
    exit 1
  }
done
bytes=$(mktemp /dev/shm/trace-bench.XXXXXX)
trap 'rm -f "$bytes"' EXIT
"$baseline" --trace --seed "$seed" --pauses "$pauses" >"$bytes"
"$battle_sim" --trace --seed "$seed" --pauses "$pauses" | cmp -s - "$bytes" || {
  echo "trace_bench: $battle_sim and $baseline trace different bytes" >&2
  exit 1
}

now_ns() {
  date +%s%N
}
trace() {
  "$1" --trace --seed "$seed" --pauses "$pauses" | cat >/dev/null
}
copy() {
  cat "$bytes" | cat >/dev/null
}
best_new= best_base= best_cat=
run=0
while [ "$run" -lt 5 ]; do
  for what in new base cat; do
    start=$(now_ns)
    case $what in
      new) trace "$battle_sim" ;;
      base) trace "$baseline" ;;
      cat) copy ;;
    esac
    took=$((($(now_ns) - start) / 1000000))
    eval "best=\${best_$what}"
    if [ -z "$best" ] || [ "$took" -lt "$best" ]; then eval "best_$what=$took"; fi
  done
  run=$((run + 1))
done
size=$(wc -c <"$bytes" | tr -d ' ')
rate() {
  awk -v bytes="$size" -v ms="$1" 'BEGIN { printf "%.0f", bytes / 1e3 / ms }'
}
ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'
}
cat <<TABLE
$pauses frames, $size bytes, through a pipe (best of 5).

| run | time | MB/s | speed against the baseline | time against cat |
| --- | --- | --- | --- | --- |
| --trace, $battle_sim | $best_new ms | $(rate "$best_new") | $(ratio "$best_base" "$best_new") × | $(ratio "$best_new" "$best_cat") × |
| --trace, $baseline (baseline) | $best_base ms | $(rate "$best_base") | 1.00 × | $(ratio "$best_base" "$best_cat") × |
| cat of the same bytes | $best_cat ms | $(rate "$best_cat") | | 1.00 × |
TABLE
