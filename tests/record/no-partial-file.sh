#!/bin/sh
# A recording that cannot be finished leaves nothing under its name, nor a
# temporary file beside it:
#  - ended by any signal whose default action ends the process, it dies of
#    that signal (status 128 + its number), SIGKILL included, and so when its
#    folder is renamed meanwhile, or when it outgrows `ulimit -f`;
#  - the same with the named temporary file it falls back on where the
#    unnamed one cannot be linked into place (/proc hidden, in a mount
#    namespace of the test's own);
#  - on a full disk (a 16 KiB tmpfs) it ends with status 1 and one line.
# Skipped (status 77), after the first part, where no mount namespace can be
# made.
#
#   no-partial-file.sh BATTLE-SIM
# (It runs itself as `no-partial-file.sh BATTLE-SIM --signals-in FOLDER` in
# the namespace without /proc.)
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
# No core files from the signals that would leave one.
ulimit -c 0 2>/dev/null || :

# Every signal whose default action ends the process, by number: HUP INT
# QUIT ILL TRAP ABRT BUS FPE USR1 SEGV USR2 PIPE ALRM TERM STKFLT XCPU XFSZ
# VTALRM PROF IO PWR SYS, the first and last real-time signals.
fatal_signals="1 2 3 4 5 6 7 8 10 11 12 13 14 15 16 24 25 26 27 29 30 31 34 64"

# Starts a recording of seed 9 (it never ends, and its GIF up to frame
# 100000 takes minutes) into folder $1, every signal at its default action
# (a shell starts a background command with SIGINT and SIGQUIT ignored), and
# waits until it is writing there.
start_recording() {
  env --default-signal "$battle_sim" --record "$1/game.gif" --seed 9 2>"$1.err" &
  recording_pid=$!
  tries=0
  # An unnamed temporary file shows among the descriptors; a named one in
  # the folder.
  until ls -l "/proc/$recording_pid/fd" 2>/dev/null | grep -q "$1/" || ls -A "$1" | grep -q .; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || fail "$1: no temporary file within 10 s"
    sleep 0.1
  done
}

# Waits for the recording and checks that it died of signal $1 and left
# folder $2 empty.
check_died() {
  wait "$recording_pid"
  status=$?
  recording_pid=
  [ "$status" = $((128 + $1)) ] || fail "signal $1: status $status, want $((128 + $1)): $(cat "$2.err")"
  [ -z "$(ls -A "$2")" ] || fail "signal $1: left $(ls -A "$2")"
}

# Every case, in folders under $1.
signal_cases() {
  for signal in $fatal_signals ${with_kill:-}; do
    mkdir "$1/$signal"
    start_recording "$1/$signal"
    sleep 0.2
    kill -"$signal" "$recording_pid"
    check_died "$signal" "$1/$signal"
  done
  # A renamed folder.
  mkdir "$1/moved"
  start_recording "$1/moved"
  mv "$1/moved" "$1/moved-away"
  kill -TERM "$recording_pid"
  check_died 15 "$1/moved-away"
  # Past the file size limit (50 blocks): SIGXFSZ, within moments.
  mkdir "$1/limited"
  (ulimit -f 50 && exec env --default-signal "$battle_sim" --record "$1/limited/game.gif" --seed 9) \
    2>"$1/limited.err" &
  recording_pid=$!
  check_died 25 "$1/limited"
}

if [ "${2:-}" = --signals-in ]; then
  # SIGKILL leaves the named file: nothing can remove it.
  signal_cases "$3"
  exit 0
fi
with_kill=9 signal_cases "$work"

if ! command -v unshare >/dev/null 2>&1 ||
  ! unshare --mount --propagation private sh -c "mount -t tmpfs -o size=16k tmpfs '$work'" 2>/dev/null; then
  echo "$script: signals ok; cannot make a mount namespace here, the named temporary file and the full disk are not tried"
  exit 77
fi

# The named temporary file: without /proc the unnamed one cannot be linked.
mkdir "$work/named"
unshare --mount --propagation private sh -c '
  mount -t tmpfs tmpfs /proc || exit 3
  exec sh "$0" "$1" --signals-in "$2"
' "$0" "$battle_sim" "$work/named" >"$work/named.out" 2>&1 ||
  fail "named temporary: $(cat "$work/named.out")"

# A full disk.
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
