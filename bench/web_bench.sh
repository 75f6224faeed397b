#!/usr/bin/env bash
# The web page's benchmark (bench/web_bench.mjs) with a blank page as its
# baseline: builds the page, serves it and the blank page from a sub-path on
# 127.0.0.1 and measures in headless chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/web-build.sh >/dev/null
tests=build-web/web-tests
mkdir -p "$tests"
cp tests/web/package.json tests/web/package-lock.json bench/web_bench.mjs bench/web_blank.html "$tests/"
(cd "$tests" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)

work=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$work/site/games/battle"
cp build-web/page/* bench/web_blank.html "$work/site/games/battle/"
port=$(scripts/web-serve.sh --pick-port)
scripts/web-serve.sh "$work/site" "$port" >"$work/server.log" 2>&1 &
server_pid=$!
scripts/web-serve.sh --wait "$port"

node "$tests/web_bench.mjs" --url "http://127.0.0.1:$port/games/battle/" --page-dir build-web/page
