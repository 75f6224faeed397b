#!/bin/sh
# A whole seeded game sends the terminal at most 1.2 x the bytes of a plain
# diff encoder of the same frames, under xterm-256color, tmux-256color and
# vt100, and one write a frame (counted by strace), with the benchmark
# terminal_bytes (bench/terminal_bytes.cpp).
#
#   bytes-per-frame.sh BATTLE-SIM TERMINAL-BYTES
set -u
script=bytes-per-frame
sim=$1
bench=$2
command -v strace >/dev/null 2>&1 || { echo "$script: FAIL: needs 'strace' (Debian package strace)" >&2; exit 1; }
infocmp tmux-256color >/dev/null 2>&1 || { echo "$script: FAIL: no terminfo entry for tmux-256color" >&2; exit 1; }
for seed in 3 20; do
  if ! timeout 100 "$bench" "$sim" --seed "$seed" --writes --max-ratio 1.2 \
    xterm-256color tmux-256color vt100; then
    echo "$script: FAIL: over the limit with seed $seed" >&2
    exit 1
  fi
done
echo "$script: ok"
