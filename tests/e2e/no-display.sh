#!/bin/sh
# Without a display the game prints one line on stderr and exits with status 1
# at once, instead of running where nobody can see it.
#
#   no-display.sh BATTLE
set -u
script=no-display
battle=$1
fail() {
  echo "$script: FAIL: $*" >&2
  exit 1
}
command -v timeout >/dev/null 2>&1 || fail "needs 'timeout' (Debian package coreutils)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$battle" \
  >"$work/out" 2>"$work/err" </dev/null
status=$?
[ "$status" != 124 ] || fail "the game did not end within 10 s without a display"
[ "$status" = 1 ] || fail "exit status $status, want 1"
[ ! -s "$work/out" ] || fail "the game wrote to stdout: $(head -c 200 "$work/out")"
lines=$(wc -l <"$work/err")
[ "$lines" = 1 ] || fail "want exactly one line on stderr, got $lines: $(cat "$work/err")"
grep -q '^battle: cannot open the game window: ' "$work/err" ||
  fail "unexpected message: $(cat "$work/err")"
echo "$script: ok ($(cat "$work/err"))"
