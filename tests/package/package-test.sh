#!/bin/sh
# Builds the Debian source package and its binaries with dpkg-buildpackage in
# a fresh clone of the commit checked out, twice, in folders of different
# names (the second time without the tests, DEB_BUILD_OPTIONS=nocheck, which
# may not change the programs), and compares the .debs byte for byte; holds
# the .changes (source, battle, battle-dbgsym) to lintian and the metainfo to
# appstreamcli; installs the package with apt-get as a user would, runs the
# installed programs from /usr/games (battle-sim with its front-ends module),
# opens the manual pages, checks the desktop entry, the icons, the copyright,
# the changelog and the window's own icon; removes it again, checking that
# none of its files stay; and last runs the package's autopkgtest
# (debian/tests) on this machine.
# It changes the system (installs and removes the package "battle", and
# autopkgtest installs the test's dependencies), so it runs as root and is not
# part of CTest; CI calls it on its own machine.
#
#   tests/package/package-test.sh
#
# Only committed changes are built. BUILD_JOBS sets the parallel jobs of each
# build (default: the cores).
set -u
script=package-test
started=$(date +%s)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${BUILD_JOBS:-$(nproc)}

fail() {
  echo "$script: FAIL: $*" >&2
  exit 1
}

[ "$(id -u)" = 0 ] || fail "must run as root: it installs and removes the package battle"
[ $# = 0 ] || fail "takes no arguments: it builds the commit checked out in $source_dir"
for tool in git dpkg-buildpackage dh apt-get dpkg dpkg-deb dpkg-parsechangelog man \
  desktop-file-validate file timeout lintian appstreamcli autopkgtest cmp readelf dpkg-architecture; do
  command -v "$tool" >/dev/null 2>&1 ||
    fail "needs '$tool' (scripts/install-deps.sh test installs it)"
done

work=$(mktemp -d)
installed=
end_test() {
  # Never leave the package behind, whatever failed.
  if [ -n "$installed" ]; then apt-get remove -y battle >/dev/null 2>&1; fi
  rm -rf "$work"
}
trap end_test EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

commit=$(git -C "$source_dir" rev-parse HEAD) || fail "$source_dir is not a git checkout"
if [ -n "$(git -C "$source_dir" status --porcelain --untracked-files=no)" ]; then
  echo "$script: note: uncommitted changes in $source_dir are not built"
fi

# build_package FOLDER NAME BUILD-OPTIONS [DPKG-BUILDPACKAGE-OPTION...]: clones
# the commit into FOLDER/NAME and builds it there with DEB_BUILD_OPTIONS set to
# BUILD-OPTIONS; the packages land in FOLDER.
build_package() {
  folder=$1
  name=$2
  options=$3
  shift 3
  mkdir -p "$folder"
  git clone -q "$source_dir" "$folder/$name" && git -C "$folder/$name" checkout -q "$commit" ||
    fail "cannot clone $source_dir"
  (cd "$folder/$name" && DEB_BUILD_OPTIONS=$options dpkg-buildpackage -us -uc "$@") >"$folder/build.log" 2>&1 ||
    fail "dpkg-buildpackage $* in $name failed: $(tail -n 8 "$folder/build.log")"
}

build_started=$(date +%s)
build_package "$work/first" battle "parallel=$jobs"
first_seconds=$(($(date +%s) - build_started))
log=$work/first/build.log
grep -q '^-- Font: the glyphs are made from /usr/share/unifont/unifont.hex' "$log" ||
  fail "the package's glyphs were not made from the installed unifont: $(grep -- '-- Font' "$log")"
grep -Eq '^100% tests passed, 0 tests failed out of [1-9]' "$log" ||
  fail "the build ran no unit tests: $(grep -E 'tests passed|No tests' "$log")"
echo "$script: dpkg-buildpackage built and unit-tested the package in $first_seconds s"

# The same commit in a folder of another name, at another time, without the
# tests.
build_started=$(date +%s)
build_package "$work/again" build-second "nocheck parallel=$jobs" -b --build-profiles=nocheck
echo "$script: built it again (nocheck) in $(($(date +%s) - build_started)) s"
for package in battle battle-dbgsym; do
  set -- "$work/first/${package}"_*.deb
  [ $# = 1 ] && [ -f "$1" ] || fail "want one ${package}_*.deb, found: $*"
  first=$1
  second=$work/again/$(basename "$first")
  [ -f "$second" ] || fail "the second build made no $(basename "$first")"
  if ! cmp -s "$first" "$second"; then
    dpkg-deb -c "$first" >"$work/first.list"
    dpkg-deb -c "$second" >"$work/second.list"
    fail "two builds of one commit differ: $(cmp "$first" "$second"); listings: $(diff "$work/first.list" "$work/second.list" | head -n 6)"
  fi
done
deb=$(echo "$work/first"/battle_*.deb)
dbgsym=$(echo "$work/first"/battle-dbgsym_*.deb)
changes=$(echo "$work/first"/battle_*.changes)
echo "$script: two builds gave the same bytes ($(wc -c <"$deb") and $(wc -c <"$dbgsym") bytes)"

depends=$(dpkg-deb -f "$deb" Depends)
version=$(dpkg-deb -f "$deb" Version)
echo "$script: built $(basename "$deb"); Depends: $depends"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"
case "$depends" in
  *libsdl2-2.0-0*) ;;
  *) fail "dpkg-shlibdeps found no SDL2 in the dependencies: '$depends'" ;;
esac
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort >"$work/files"

# What a distribution's checks say: nothing, but for notes (I:) and
# pedantic hints (P:).
lintian --pedantic -I -E "$changes" >"$work/lintian.out" 2>"$work/lintian.err"
status=$?
if [ "$status" -gt 1 ] || grep -Eq '^[EW]:' "$work/lintian.out"; then
  fail "lintian (status $status): $(grep -E '^[EW]:' "$work/lintian.out" | head -n 8) $(head -n 3 "$work/lintian.err")"
fi
echo "$script: lintian --pedantic: $(grep -c . "$work/lintian.out") notes, no error or warning"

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
doc=/usr/share/doc/battle
metainfo=/usr/share/metainfo/example.c_seed_0d3a3699.battle.metainfo.xml
for path in /usr/games/battle /usr/games/battle-sim /usr/share/applications/battle.desktop \
  "$metainfo" /usr/share/man/man6/battle.6.gz /usr/share/man/man6/battle-sim.6.gz \
  "$doc/copyright" "$doc/changelog.gz"; do
  grep -qx "$path" "$work/files" || fail "the package lacks $path"
done
! grep -q '^/usr/bin/' "$work/files" || fail "a program in /usr/bin: $(grep '^/usr/bin/' "$work/files")"
# battle-sim's front-ends module, in the package's own folder under the
# library folder, and the one file there.
module=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/battle/frontends.so
grep -qx "$module" "$work/files" || fail "the package lacks $module"
[ "$(grep -c '^/usr/lib/[^/]*/battle/' "$work/files")" = 1 ] ||
  fail "more than the module in battle's library folder: $(grep '^/usr/lib/' "$work/files")"
for program in /usr/games/battle /usr/games/battle-sim "$module"; do
  ! ldd "$program" | grep 'not found' || fail "$program misses a shared library"
  # Hardened and stripped as Debian's own packages are (lintian notes some of
  # this only as information): relocations read-only and bound at start-up,
  # the stack protected, no compiler notes.
  readelf -lW "$program" | grep -q GNU_RELRO || fail "$program has no read-only relocations"
  readelf -dW "$program" | grep -Eq 'BIND_NOW|FLAGS_1.* NOW' || fail "$program is not bound now"
  readelf -sW --dyn-syms "$program" | grep -q '__stack_chk_fail' || fail "$program has no stack protector"
  ! readelf -S "$program" | grep -Eq '\.(comment|note) ' ||
    fail "$program keeps the compiler's notes: $(readelf -S "$program" | grep -Eo '\.(comment|note) ' | tr '\n' ' ')"
done

# The debug symbols of both programs and of the module are in battle-dbgsym.
build_ids=$(dpkg-deb -f "$dbgsym" Build-Ids)
dpkg-deb -c "$dbgsym" >"$work/dbgsym.list"
for program in /usr/games/battle /usr/games/battle-sim "$module"; do
  id=$(readelf -nW "$program" | sed -n 's/.*Build ID: *\([0-9a-f]*\).*/\1/p')
  case " $build_ids " in
    *" $id "*) grep -q "/usr/lib/debug/.build-id/$(echo "$id" | cut -c1-2)/$(echo "$id" | cut -c3-).debug$" "$work/dbgsym.list" ||
      fail "battle-dbgsym lists but lacks the debug file of $program" ;;
    *) fail "battle-dbgsym has no debug symbols for $program (build id '$id'; it has: $build_ids)" ;;
  esac
done

# battle-sim formats text into buffers: fortified, those calls are checked.
readelf -sW --dyn-syms /usr/games/battle-sim | grep -Eq '__[a-z]*printf_chk' ||
  fail "battle-sim calls no fortified function: built without _FORTIFY_SOURCE?"

# The installed programs, from where they were installed.
/usr/games/battle-sim --version >"$work/version" || fail "battle-sim --version failed"
# The version, and the commit it was built from when the build knew it.
first=$(head -n 1 "$work/version")
case "$first" in
  "battle-sim $version, of the battle game" | "battle-sim $version, of the battle game (commit "*")") ;;
  *) fail "battle-sim --version says '$first', not version $version" ;;
esac
# battle-sim links no front-end: it loads the installed module, whose window
# then fails for want of a display alone.
! ldd /usr/games/battle-sim | grep -E 'libSDL2|libX11|libncurses|libtinfo' ||
  fail "/usr/games/battle-sim links a front-end's library"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 /usr/games/battle-sim --window \
  --seed 1 </dev/null >/dev/null 2>"$work/sim-window.err"
status=$?
if [ "$status" != 1 ] || [ "$(wc -l <"$work/sim-window.err")" != 1 ] ||
  ! grep -q '^battle-sim: cannot open the game window: no display found' "$work/sim-window.err"; then
  fail "battle-sim --window without a display: status $status, stderr: $(cat "$work/sim-window.err")"
fi
timeout 120 /usr/games/battle-sim --games 10 >"$work/games.out" 2>"$work/games.err"
status=$?
[ "$status" = 0 ] || fail "battle-sim --games 10 ended with status $status: $(head -n 3 "$work/games.err")"
[ -s "$work/games.out" ] || fail "battle-sim --games 10 printed nothing"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 /usr/games/battle \
  </dev/null >/dev/null 2>"$work/battle.err"
status=$?
if [ "$status" != 1 ] || [ "$(wc -l <"$work/battle.err")" != 1 ]; then
  fail "battle without a display: status $status, stderr: $(cat "$work/battle.err")"
fi
# A user's PATH has /usr/games (Debian's /etc/profile); root's has not, and
# runs it by its full name, as the README says.
[ "$(PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games command -v battle)" = \
  /usr/games/battle ] || fail "a user's PATH does not find /usr/games/battle"

# The manual pages, the menu entry and the icons.
for page in battle battle-sim; do
  [ "$(man -w 6 "$page")" = "/usr/share/man/man6/$page.6.gz" ] ||
    fail "man -w 6 $page finds '$(man -w 6 "$page" 2>&1)'"
  MANWIDTH=80 MANPAGER=cat man 6 "$page" 2>"$work/man.err" >"$work/man.out"
  grep -q "^ *$page  *- " "$work/man.out" || fail "man 6 $page shows no NAME line: $(head -n 3 "$work/man.err")"
  grep -q "/usr/games/$page" "$work/man.out" || fail "man 6 $page does not say where $page is"
done
desktop-file-validate /usr/share/applications/battle.desktop ||
  fail "the desktop entry is not valid"
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/battle.desktop)
[ "$exec_line" = /usr/games/battle ] ||
  fail "the desktop entry runs '$exec_line', not the installed /usr/games/battle"
for size in 16 24 32 48 64 128 256; do
  icon=/usr/share/icons/hicolor/${size}x$size/apps/battle.png
  file "$icon" | grep -q "PNG image data, $size x $size" ||
    fail "no ${size}x$size icon: $(file "$icon")"
done
[ "$(grep -c '^/usr/share/icons/' "$work/files")" = 7 ] ||
  fail "icons other than the seven sizes: $(grep '^/usr/share/icons/' "$work/files")"

# What a software centre reads, and what a packager reads.
appstreamcli validate --no-net "$metainfo" >"$work/appstream.out" 2>&1 ||
  fail "appstreamcli validate: $(grep -E '^[EW]:' "$work/appstream.out" | head -n 5)"
grep -q "<release version=\"${version%%-*}\"" "$metainfo" ||
  fail "the metainfo lists no release $version"
grep -q '<launchable type="desktop-id">battle.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not launch battle.desktop"
zcat "$doc/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's newest entry is not $version: $(head -n 1 "$work/changelog")"
head -n 1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not machine-readable: $(head -n 1 "$doc/copyright")"
for wanted in 'Files: platform/Font8x16.cpp' 'Unifont' '/usr/share/common-licenses/GPL-2' 'License: GPL-2+'; do
  grep -q "$wanted" "$doc/copyright" || fail "the copyright file does not name '$wanted'"
done

# The window's own icon is the installed one.
sh "$source_dir/tests/package/window-icon.sh" /usr/games/battle \
  /usr/share/icons/hicolor/64x64/apps/battle.png || fail "the window's icon"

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

# The package's own test of the installed programs, as Debian's CI runs it
# (on this machine: autopkgtest installs the test's dependencies and the
# package, which is removed again after).
installed=yes
autopkgtest --output-dir "$work/autopkgtest" "$changes" -- null >"$work/autopkgtest.log" 2>&1
status=$?
[ "$status" = 0 ] || fail "autopkgtest ended with status $status: $(tail -n 12 "$work/autopkgtest.log")"
grep -Eq '^smoke +PASS' "$work/autopkgtest/summary" ||
  fail "autopkgtest did not pass the smoke test: $(cat "$work/autopkgtest/summary")"
apt-get remove -y battle >"$work/remove.log" 2>&1 ||
  fail "apt-get remove after autopkgtest failed: $(tail -n 5 "$work/remove.log")"
installed=
echo "$script: autopkgtest: $(tr -s ' ' <"$work/autopkgtest/summary" | tr '\n' ';')"
echo "$script: ok (built twice alike, lint-clean, installed, ran, read, removed and autopkgtested in $(($(date +%s) - started)) s)"
