#!/bin/sh
# battle-sim --report's page in Debian's Chromium (report-in-chromium.mjs):
# of a run played here and of the same run merged from two shards. puppeteer-core
# and axe-core come from npm into the build tree, at the versions the web
# page's tests use.
#
#   report-in-chromium.sh BATTLE-SIM WEB-TESTS-DIR [SCREENSHOT.png]
set -u
script=report-in-chromium
battle_sim=$1
web=$2
screenshot=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "$script: FAIL: $*" >&2
  exit 1
}
for tool in node npm chromium; do
  command -v "$tool" >/dev/null 2>&1 || fail "needs '$tool' (Debian packages nodejs, npm, chromium)"
done
if [ ! -d "$web/node_modules/axe-core" ] || [ ! -d "$web/node_modules/puppeteer-core" ]; then
  mkdir -p "$web"
  versions=$(node -e 'const d = require(process.argv[1]).dependencies;
    console.log(`axe-core@${d["axe-core"]} puppeteer-core@${d["puppeteer-core"]}`)' \
    "$here/../web/package.json")
  # shellcheck disable=SC2086
  PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$web" --no-audit --no-fund --silent \
    $versions >"$work/npm.log" 2>&1 ||
    fail "npm cannot install $versions: $(tail -n 3 "$work/npm.log")"
fi

"$battle_sim" --games 400 --seed 3 --json --report "$work/run.html" >"$work/run.json" ||
  fail "battle-sim --games --report failed"
node "$here/web/report-in-chromium.mjs" "$web/node_modules" "$work/run.html" "$work/run.json" \
  $screenshot || fail "the page of --games"
"$battle_sim" --games 150 --seed 3 --json >"$work/a.json" &&
  "$battle_sim" --games 250 --first-game 150 --seed 3 --json >"$work/b.json" &&
  "$battle_sim" --merge "$work/b.json" "$work/a.json" --report "$work/merged.html" >/dev/null ||
  fail "battle-sim --merge --report failed"
node "$here/web/report-in-chromium.mjs" "$web/node_modules" "$work/merged.html" "$work/run.json" ||
  fail "the page of --merge"
echo "$script: OK"
