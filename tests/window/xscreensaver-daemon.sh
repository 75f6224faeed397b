#!/bin/sh
# The channel under Debian's own xscreensaver daemon, under Xvfb: a test home
# whose ~/.xscreensaver names the module (the build tree's wrapper, as the
# package installs it in /usr/libexec/xscreensaver/battle) as its one
# program; xscreensaver-command -activate makes the daemon start it, and the
# screen then shows the page of the channel's first game, read back into
# text; -deactivate makes the daemon stop it, and no module process is left.
#
# The daemon launches no module as root: run as root, the test runs it as
# the user nobody. Where it cannot run here at all, the test says so and
# ends with status 77 (skipped); the given-window tests carry the check.
#
#   xscreensaver-daemon.sh MODULE BATTLE-SIM SCREEN-GRID
set -u
script=xscreensaver-daemon
module=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
battle_sim=$2
screen_grid=$3
here=$(dirname "$0")
. "$here/xvfb-session.sh"

skip() {
  echo "$script: SKIPPED: the xscreensaver daemon cannot run headless here: $*" >&2
  exit 77
}
require_tools Xvfb import convert xscreensaver xscreensaver-command

"$battle_sim" --notable 40 --seed 3 >"$work/table" || fail "battle-sim --notable failed"
first=$(sed -n 3p "$work/table")
seed=$(echo "$first" | awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+$/) { print $i; exit } }')
moment=$(echo "$first" | awk '{ n = 0; for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+$/ && ++n == 2) { print $i; exit } }')
write_trace "$seed" "$moment" "$work/trace"

# The daemon's user: this one, or nobody in place of root.
as_user=
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null 2>&1 || skip "it refuses to run modules as root, and setpriv is missing"
  as_user="setpriv --reuid=nobody --regid=nogroup --clear-groups --"
  chmod 755 "$work"
  # A build tree in a private folder (as mktemp -d makes) is out of nobody's
  # reach.
  $as_user sh -c 'test -x "$1" && "$2" --version' sh "$module" "$battle_sim" >/dev/null 2>&1 ||
    skip "the user nobody cannot run $module and $battle_sim from where they are (a private folder)"
fi
mkdir "$work/home"
cat >"$work/home/.xscreensaver" <<EOF
mode: one
selected: 0
timeout: 0:30:00
lock: False
fade: False
unfade: False
splash: False
programs: \\
  "Battle" $module --root --notable 40 --seed 3 --pause-ms 60000 \\n\\

EOF
[ -z "$as_user" ] || chown -R nobody:nogroup "$work/home"

start_xvfb 1024x768
daemon() {
  (cd / && HOME=$work/home exec $as_user "$@")
}
daemon xscreensaver -no-splash -verbose >"$work/daemon.log" 2>&1 &
daemon_pid=$!
also_started="$also_started $daemon_pid"
tries=0
until daemon xscreensaver-command -version >/dev/null 2>&1; do
  kill -0 "$daemon_pid" 2>/dev/null || skip "the daemon ended: $(tail -n 2 "$work/daemon.log")"
  tries=$((tries + 1))
  [ "$tries" -le 100 ] || skip "the daemon did not answer within 10 s"
  sleep 0.1
done

# Every process below the daemon, by ancestry.
below_daemon() {
  ps -e -o pid=,ppid=,comm= | awk -v top="$daemon_pid" '
    { parent[$1] = $2; name[$1] = $3 }
    END { for (pid in parent) { p = pid
            while (p in parent && p != top) p = parent[p]
            if (p == top && pid != top) print pid, name[pid] } }'
}
module_pids() {
  below_daemon | awk '$2 == "battle-sim" { print $1 }'
}

daemon xscreensaver-command -activate >/dev/null 2>&1 || fail "xscreensaver-command -activate failed"
tries=0
until [ -n "$(module_pids)" ]; do
  tries=$((tries + 1))
  [ "$tries" -le 100 ] ||
    fail "the daemon started no module within 10 s: $(grep -i 'battle\|forked' "$work/daemon.log" | tail -n 3)"
  sleep 0.1
done
for pid in $(below_daemon | awk '{ print $1 }'); do also_started="$also_started $pid"; done

# The daemon's window covers the screen: the page at 1x in its middle.
tries=0
while :; do
  import -window root -depth 8 "ppm:$work/screen.ppm" 2>/dev/null &&
    convert "$work/screen.ppm" -crop 640x480+192+144 +repage "ppm:$work/page.ppm" &&
    shown=$(frame_in_picture "$work/page.ppm" "$work/trace") && [ -n "$shown" ] && break
  tries=$((tries + 1))
  [ "$tries" -le 50 ] ||
    fail "the screen shows no frame of game $seed: $("$screen_grid" "$work/page.ppm" 2>&1 | head -n 3 | tr '\n' '|')"
  sleep 0.2
done
[ "$shown" -lt "$moment" ] && [ "$shown" -ge $((moment - 40)) ] ||
  fail "the screen shows frame $shown of game $seed, not one shortly before its moment $moment"

daemon xscreensaver-command -deactivate >/dev/null 2>&1 || fail "xscreensaver-command -deactivate failed"
tries=0
while [ -n "$(module_pids)" ]; do
  tries=$((tries + 1))
  # The daemon takes its time to stop the module on a loaded machine.
  [ "$tries" -le 100 ] || fail "a module is left 10 s after -deactivate: $(module_pids)"
  sleep 0.1
done
kill "$daemon_pid" 2>/dev/null
echo "$script: ok (frame $shown of game $seed on the daemon's screen; no module left after -deactivate)"
