#!/usr/bin/env bash
# The web page in real browsers: builds the page (web preset) and the native
# tools it is compared with (default preset), serves the page from a
# sub-path on 127.0.0.1 with a plain static server, and runs
# tests/web/browser-test.mjs in headless chromium and firefox-esr, then
# tests/web/web-sh-test.sh (scripts/web.sh's port and lines). Also runs
# clang-tidy over the emscripten-only files (scripts/web-lint.sh).
#   scripts/web-test.sh [chromium|firefox ...]   (default: both)
set -euo pipefail
cd "$(dirname "$0")/.."

browsers=("$@")
[ ${#browsers[@]} -eq 0 ] && browsers=(chromium firefox)

scripts/web-build.sh >/dev/null
# The zip for game sites, from the same build.
scripts/web.sh --zip >/dev/null
scripts/web-lint.sh
# puppeteer-core and axe-core from npm, into the build tree; never a browser.
tests=build-web/web-tests
mkdir -p "$tests"
cp tests/web/package.json tests/web/package-lock.json tests/web/browser-test.mjs "$tests/"
if ! (cd "$tests" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null); then
  echo "web-test: npm ci failed in $tests" >&2
  exit 1
fi
cmake --preset default >/dev/null
cmake --build build -j"$(nproc)" --target battle-sim screen-grid web-announcements web-viewer-chapters >/dev/null

work=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The page lives in a sub-folder of the server's root, as on a shared host.
mkdir -p "$work/site/games/battle"
cp build-web/page/* "$work/site/games/battle/"
port=$(scripts/web-serve.sh --pick-port)
scripts/web-serve.sh "$work/site" "$port" >"$work/server.log" 2>&1 &
server_pid=$!
scripts/web-serve.sh --wait "$port"

status=0
for browser in "${browsers[@]}"; do
  node "$tests/browser-test.mjs" --browser "$browser" \
    --url "http://127.0.0.1:$port/games/battle/" \
    --battle-sim build/sim/battle-sim --screen-grid build/tests/window/screen-grid \
    --announcements build/tests/web/web-announcements \
    --viewer-chapters build/tests/web/web-viewer-chapters --page-dir build-web/page --zip build-web/battle-web.zip \
    --axe "$tests/node_modules/axe-core/axe.min.js" \
    --work "$work/$browser" || status=1
done
# scripts/web.sh itself: its port, its lines, the page it serves.
tests/web/web-sh-test.sh || status=1
exit "$status"
