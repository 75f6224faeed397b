#!/usr/bin/env bash
# Installs the Debian packages the project needs, if any are missing.
#   scripts/install-deps.sh run    what building and playing the game needs
#   scripts/install-deps.sh test   that, plus every tool the tests use
#   scripts/install-deps.sh package   what building the Debian package with
#                                  dpkg-buildpackage needs (its Build-Depends)
#   scripts/install-deps.sh web    what building the web page and testing it
#                                  in real browsers needs
# As root it runs apt-get itself; otherwise it prints the exact command and
# stops, so nothing is half set up.
set -euo pipefail

RUN_PACKAGES=(g++ cmake make libsdl2-dev libncurses-dev libpng-dev libcli11-dev nlohmann-json3-dev)
# The window draws into a screen saver's window with the X library itself.
RUN_PACKAGES+=(libx11-dev)
TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils imagemagick openbox
  strace valgrind tmux ncurses-term clang libclang-rt-14-dev clang-tidy clang-format cppcheck
  libxtst-dev dpkg-dev file man-db desktop-file-utils
  lintian appstream)
# battle-sim --record writes GIFs with giflib; its tests play the recordings
# with asciinema, ffmpeg and asciinema-player in Chromium (npm).
RUN_PACKAGES+=(libgif-dev)
# The window's glyphs are made from GNU Unifont at build time.
RUN_PACKAGES+=(unifont)
# The Debian package: dpkg-buildpackage and debhelper build it, with its unit
# tests; the package test lints it, runs its autopkgtest (debian/tests, whose
# dependencies autopkgtest installs itself) and clones the commit to build.
PACKAGE_PACKAGES=(dpkg-dev debhelper libgtest-dev)
TEST_PACKAGES+=("${PACKAGE_PACKAGES[@]}" autopkgtest git python3-xlib)
TEST_PACKAGES+=(asciinema ffmpeg chromium)
# The channel's test as a display module runs Debian's xscreensaver daemon.
TEST_PACKAGES+=(xscreensaver)
# emscripten builds the page; node and npm drive the browsers.
WEB_PACKAGES=(cmake make emscripten chromium firefox-esr python3 clang-tidy)
# The page's icons and preview picture are drawn by a native tool built from
# the same sources (build-web/native/), which configures the core and
# battle-sim's libraries.
WEB_PACKAGES+=(g++ libpng-dev libgif-dev libcli11-dev nlohmann-json3-dev)
# A node that did not come from Debian's nodejs package (one that brings its
# own npm, which Debian's npm package conflicts with) serves as well.
if ! command -v node >/dev/null; then
  TEST_PACKAGES+=(nodejs)
  WEB_PACKAGES+=(nodejs)
fi
if ! command -v npm >/dev/null; then
  TEST_PACKAGES+=(npm)
  WEB_PACKAGES+=(npm)
fi

case "${1:-run}" in
  run) wanted=("${RUN_PACKAGES[@]}") ;;
  test) wanted=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  package) wanted=("${RUN_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}") ;;
  web) wanted=("${WEB_PACKAGES[@]}") ;;
  *)
    echo "usage: $0 [run|test|package|web]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Some packages are missing. Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  echo "then run this command again." >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another apt-get (a second checkout installing at the same time) holds the
# lock for a while: wait for it rather than fail.
apt_get() {
  local tries=0
  until apt-get -o DPkg::Lock::Timeout=600 "$@"; do
    tries=$((tries + 1))
    if [ "$tries" -ge 5 ]; then
      echo "install-deps: apt-get $1 failed $tries times" >&2
      return 1
    fi
    sleep 10
  done
}
apt_get update
apt_get install -y --no-install-recommends "${missing[@]}"
