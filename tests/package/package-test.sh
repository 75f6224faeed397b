#!/bin/sh
# Builds the Debian package, installs it with apt-get as a user would, runs the
# installed programs, opens the manual pages, checks the desktop entry and
# icon, and removes the package again, checking that none of its files stay.
# It changes the system (installs and removes the package "battle"), so it
# runs as root and is not part of CTest; CI calls it on its own machine.
#
#   tests/package/package-test.sh [BUILD-DIR]
#
# Without BUILD-DIR it configures and builds a Release tree of its own in a
# temporary folder, without the tests, and deletes it at the end.
set -u
script=package-test
started=$(date +%s)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

fail() {
  echo "$script: FAIL: $*" >&2
  exit 1
}

[ "$(id -u)" = 0 ] || fail "must run as root: it installs and removes the package battle"
for tool in cmake cpack apt-get dpkg dpkg-deb dpkg-shlibdeps man desktop-file-validate file timeout; do
  command -v "$tool" >/dev/null 2>&1 ||
    fail "needs '$tool' (Debian packages: cmake, apt, dpkg-dev, man-db, desktop-file-utils, file)"
done

work=$(mktemp -d)
installed=
end_test() {
  # Never leave the package behind, whatever failed.
  if [ -n "$installed" ]; then apt-get remove -y battle >/dev/null 2>&1; fi
  rm -rf "$work"
}
trap end_test EXIT

if [ $# -ge 1 ]; then
  build=$1
else
  build=$work/build
  cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    >"$work/configure.log" 2>&1 || fail "cmake configure failed: $(tail -n 5 "$work/configure.log")"
fi
cmake --build "$build" -j "$(nproc)" >"$work/build.log" 2>&1 ||
  fail "build failed: $(tail -n 5 "$work/build.log")"

# The package.
rm -f "$build"/battle_*.deb
(cd "$build" && cpack -G DEB) >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -n 5 "$work/cpack.log")"
set -- "$build"/battle_*.deb
if [ $# != 1 ] || [ ! -f "$1" ]; then fail "want one battle_*.deb in $build, found: $*"; fi
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
depends=$(dpkg-deb -f "$deb" Depends)
echo "$script: built $(basename "$deb"); Depends: $depends"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"
case "$depends" in
  *libsdl2-2.0-0*) ;;
  *) fail "dpkg-shlibdeps found no SDL2 in the dependencies: '$depends'" ;;
esac
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort >"$work/files"

# Install it as a user would.
if dpkg-query -W -f '${Status}' battle 2>/dev/null | grep -q 'ok installed'; then
  echo "$script: battle was installed already; removing it first"
  apt-get remove -y battle >"$work/remove-old.log" 2>&1 || fail "cannot remove the old battle"
fi
installed=yes
DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb" >"$work/install.log" 2>&1 ||
  fail "apt-get install failed: $(tail -n 5 "$work/install.log")"
while read -r path; do
  [ -f "$path" ] || fail "$path is in the package but not installed"
done <"$work/files"
for path in /usr/bin/battle /usr/bin/battle-sim /usr/share/applications/battle.desktop \
  /usr/share/icons/hicolor/64x64/apps/battle.png /usr/share/man/man6/battle.6.gz \
  /usr/share/man/man6/battle-sim.6.gz /usr/share/doc/battle/copyright; do
  grep -qx "$path" "$work/files" || fail "the package lacks $path"
done
for program in /usr/bin/battle /usr/bin/battle-sim; do
  ! ldd "$program" | grep 'not found' || fail "$program misses a shared library"
done

# The installed programs, from where they were installed.
version=$(/usr/bin/battle-sim --version) || fail "battle-sim --version failed"
[ "$version" = "battle-sim $(dpkg-deb -f "$deb" Version | sed 's/-[^-]*$//')" ] ||
  fail "battle-sim --version says '$version'"
timeout 120 /usr/bin/battle-sim --games 10 >"$work/games.out" 2>"$work/games.err"
status=$?
[ "$status" = 0 ] || fail "battle-sim --games 10 ended with status $status: $(head -n 3 "$work/games.err")"
[ -s "$work/games.out" ] || fail "battle-sim --games 10 printed nothing"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 /usr/bin/battle \
  </dev/null >/dev/null 2>"$work/battle.err"
status=$?
if [ "$status" != 1 ] || [ "$(wc -l <"$work/battle.err")" != 1 ]; then
  fail "battle without a display: status $status, stderr: $(cat "$work/battle.err")"
fi

# The manual pages, the menu entry and its icon.
for page in battle battle-sim; do
  [ "$(man -w 6 "$page")" = "/usr/share/man/man6/$page.6.gz" ] ||
    fail "man -w 6 $page finds '$(man -w 6 "$page" 2>&1)'"
  MANWIDTH=80 MANPAGER=cat man 6 "$page" 2>"$work/man.err" | grep -q "^ *$page  *- " ||
    fail "man 6 $page shows no NAME line: $(head -n 3 "$work/man.err")"
done
desktop-file-validate /usr/share/applications/battle.desktop ||
  fail "the desktop entry is not valid"
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/battle.desktop)
[ "$(command -v "$exec_line")" = /usr/bin/battle ] ||
  fail "the desktop entry runs '$exec_line', which is not the installed /usr/bin/battle"
file /usr/share/icons/hicolor/64x64/apps/battle.png | grep -q 'PNG image data, 64 x 64' ||
  fail "the icon is not a 64x64 PNG: $(file /usr/share/icons/hicolor/64x64/apps/battle.png)"

# And away again, leaving nothing behind.
apt-get remove -y battle >"$work/remove.log" 2>&1 ||
  fail "apt-get remove failed: $(tail -n 5 "$work/remove.log")"
installed=
! dpkg-query -W -f '${Status}' battle 2>/dev/null | grep -q 'ok installed' ||
  fail "battle is still installed after apt-get remove"
while read -r path; do
  [ ! -e "$path" ] || fail "$path is still there after apt-get remove"
done <"$work/files"
! man -w 6 battle >/dev/null 2>&1 || fail "man -w 6 battle still finds a page"
echo "$script: ok (installed, ran, read the manuals and removed in $(($(date +%s) - started)) s)"
