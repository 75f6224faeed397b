#!/bin/sh
# A recording that cannot be finished leaves nothing under its name, nor a
# temporary file beside it: on a full disk (a 16 KiB tmpfs in a mount
# namespace of the test's own) it ends with status 1 and one line, and a
# recording ended by SIGINT, SIGTERM or SIGHUP dies of that signal. Skipped
# (status 77) where no tmpfs can be mounted.
#
#   no-partial-file.sh BATTLE-SIM
set -u
script=no-partial-file
battle_sim=$1
work=$(mktemp -d)
recording_pid=
trap 'if [ -n "$recording_pid" ]; then kill -KILL "$recording_pid" 2>/dev/null; fi; rm -rf "$work"' EXIT
fail() {
  echo "$script: FAIL: $*" >&2
  exit 1
}

# Signals: seed 9 never ends, and its GIF up to frame 100000 takes minutes.
for signal in INT TERM HUP; do
  mkdir "$work/$signal"
  # A shell starts a background command with SIGINT ignored: env gives it back.
  env --default-signal=INT "$battle_sim" --record "$work/$signal/game.gif" --seed 9 \
    2>"$work/$signal.err" &
  recording_pid=$!
  tries=0
  until ls -A "$work/$signal" | grep -q .; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || fail "SIG$signal: no temporary file within 10 s"
    sleep 0.1
  done
  sleep 0.3
  kill -"$signal" "$recording_pid"
  wait "$recording_pid"
  status=$?
  recording_pid=
  [ "$status" -gt 128 ] || fail "SIG$signal: the recording ended with status $status, not by the signal"
  [ -z "$(ls -A "$work/$signal")" ] || fail "SIG$signal: left $(ls -A "$work/$signal")"
done

# A full disk.
if ! command -v unshare >/dev/null 2>&1 ||
  ! unshare --mount --propagation private sh -c "mount -t tmpfs -o size=16k tmpfs '$work'" 2>/dev/null; then
  echo "$script: signals ok; cannot mount a small tmpfs here, the full disk is not tried"
  exit 77
fi
unshare --mount --propagation private sh -c '
  mkdir -p "$1/small" && mount -t tmpfs -o size=16k tmpfs "$1/small" || exit 3
  for format in gif cast txt; do
    "$2" --record "$1/small/game.$format" --seed 7 --pause-ms 10 2>"$1/err"
    status=$?
    [ "$status" = 1 ] || { echo "full disk, .$format: status $status, want 1"; exit 1; }
    [ "$(wc -l <"$1/err")" = 1 ] || { echo "full disk, .$format: stderr: $(cat "$1/err")"; exit 1; }
    [ -z "$(ls -A "$1/small")" ] || { echo "full disk, .$format: left $(ls -A "$1/small")"; exit 1; }
  done
' sh "$work" "$battle_sim" >"$work/full" 2>&1 || fail "$(cat "$work/full")"
echo "$script: ok"
