#!/bin/sh
# battle-sim --terminal where stdin or stdout is not a terminal refuses in one
# line on stderr with status 1, and leaves stdout alone.
#
#   not-a-terminal.sh BATTLE-SIM
set -u
script=not-a-terminal
sim=$1
fail() {
  echo "$script: FAIL: $*" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for redirect in "stdin" "stdout"; do
  case $redirect in
    stdin) timeout 10 "$sim" --terminal --seed 1 </dev/null >"$work/out" 2>"$work/err" ;;
    stdout) script -qec "timeout 10 '$sim' --terminal --seed 1 >'$work/out' 2>'$work/err'" /dev/null \
      >/dev/null 2>&1 ;;
  esac
  status=$?
  [ "$status" = 1 ] || fail "($redirect not a terminal) exit status $status, want 1"
  [ ! -s "$work/out" ] || fail "($redirect not a terminal) wrote to stdout: $(head -c 200 "$work/out")"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "($redirect not a terminal) want one line: $(cat "$work/err")"
  grep -q '^battle-sim: cannot play in the terminal: ' "$work/err" ||
    fail "($redirect not a terminal) unexpected message: $(cat "$work/err")"
done
echo "$script: ok ($(cat "$work/err"))"
