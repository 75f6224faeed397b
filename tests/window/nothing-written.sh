#!/bin/sh
# The game writes no file and runs no program: run under strace for a few
# seconds, then closed, it opens no file for writing (O_WRONLY, O_RDWR,
# O_CREAT or O_TRUNC), and creates, renames, links, truncates or removes
# nothing, in any of its threads; it executes nothing but itself. Its working
# directory and home stay empty.
#
# Two things below the game are allowed, and only these:
# - /dev/null opened for writing, which is not a file;
# - the shader cache of the OpenGL driver in $XDG_CACHE_HOME/mesa_shader_cache,
#   which Mesa keeps for every OpenGL program of the user. Here the cache is
#   a fresh folder, so that a first run's writes are seen too.
#
#   nothing-written.sh BATTLE SEND-WINDOW-CLOSE
set -u
script=nothing-written
# Absolute, since the game runs in a folder of its own.
battle=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
send_close=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
. "$(dirname "$0")/xvfb-session.sh"
. "$(dirname "$0")/no-writes.sh"

require_tools Xvfb xdotool strace
mkdir "$work/run" "$work/home" "$work/cache"
start_xvfb
cd "$work/run" || fail "cannot enter $work/run"
HOME=$work/home XDG_CACHE_HOME=$work/cache \
  start_game strace -f -qq -y -o "$work/strace.log" -e trace="$strace_write_calls" "$battle"
find_game_window >/dev/null || exit 1
sleep 3
window=$(find_game_window) || exit 1
"$send_close" "$window" || fail "could not ask the window to close"
wait_for_game 10
cd / || exit 1
[ "$game_status" = 0 ] || fail "under strace the game ended with status '$game_status': $(cat "$work/game.err")"
grep -q 'openat(' "$work/strace.log" ||
  fail "strace recorded nothing: $(head -c 300 "$work/game.err")"
executed=$(grep -c ' execve\(at\)\?(' "$work/strace.log")
[ "$executed" = 1 ] ||
  fail "the game executed programs: $(grep ' execve' "$work/strace.log" | sed 1d | head -n 3)"

writes_in_trace "$work/cache" "$work/strace.log" >"$work/writes" ||
  fail "the game wrote to files: $(head -n 5 "$work/writes")"

left=$(find "$work/run" "$work/home" -mindepth 1 | head -n 3)
[ -z "$left" ] || fail "the game left files behind: $left"
opened=$(grep -c ' open\(at\)\?(' "$work/strace.log")
cached=$(find "$work/cache" -type f | wc -l)
echo "$script: ok ($opened opens, none for writing but the OpenGL driver's $cached shader cache files)"
