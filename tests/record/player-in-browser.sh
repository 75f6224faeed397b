#!/bin/sh
# asciinema-player plays the asciicast in Chromium: seeking to several frames
# of the game, the last one included, the page shows each traced frame's
# text in its colours. The player and puppeteer-core come from npm into the
# build tree; Chromium is Debian's, the page is served on 127.0.0.1 by the
# test itself.
#
#   player-in-browser.sh BATTLE-SIM WEB-TESTS-DIR
set -u
script=player-in-browser
battle_sim=$1
web=$2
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

if [ ! -d "$web/node_modules/asciinema-player" ] || [ ! -d "$web/node_modules/puppeteer-core" ]; then
  mkdir -p "$web"
  PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$web" --no-audit --no-fund --silent \
    asciinema-player@3.18.0 puppeteer-core@22 >"$work/npm.log" 2>&1 ||
    fail "npm cannot install asciinema-player and puppeteer-core: $(tail -n 3 "$work/npm.log")"
fi

seed=7
"$battle_sim" --record "$work/game.cast" --seed "$seed" || fail "battle-sim --record failed"
"$battle_sim" --trace --seed "$seed" >"$work/trace" || fail "battle-sim --trace failed"
last=$(grep -c '^frame ' "$work/trace")

# The frames to look at, each with its time in the recording (frame k comes
# at k - 1 s; halfway through its second, or the very end for the last).
awk -v last="$last" -v frames="2 178 511 1011 $last" '
  BEGIN {
    split("0 0 0;0 0 170;0 170 0;0 170 170;170 0 0;170 0 170;170 85 0;170 170 170;85 85 85;85 85 255;85 255 85;85 255 255;255 85 85;255 85 255;255 255 85;255 255 255", vga, ";")
    for (i = 0; i < 16; i++) {
      split(vga[i + 1], part, " ")
      rgb[sprintf("%x", i)] = sprintf("rgb(%d, %d, %d)", part[1], part[2], part[3])
    }
    count = split(frames, list, " ")
    for (i = 1; i <= count; i++) wanted[list[i]] = 1
    printf "["
  }
  function quote(s) { gsub(/\\/, "\\\\", s); gsub(/"/, "\\\"", s); return "\"" s "\"" }
  /^frame / { number = $2; row = 0; next }
  (number in wanted) {
    row++
    if (row <= 30) text[row] = $0
    else colours[row - 30] = $0
    if (row == 60) {
      printf "%s{\"time\": %s, \"text\": [", (shown++ ? "," : ""), (number == last ? number - 1 : number - 0.5)
      for (r = 1; r <= 30; r++) printf "%s%s", (r > 1 ? "," : ""), quote(text[r])
      printf "], \"colours\": ["
      for (r = 1; r <= 30; r++) {
        printf "%s[", (r > 1 ? "," : "")
        for (c = 1; c <= 80; c++) {
          d = substr(colours[r], c, 1)
          printf "%s%s", (c > 1 ? "," : ""), (d == "." ? "\"\"" : quote(rgb[d]))
        }
        printf "]"
      }
      printf "]}"
    }
  }
  END { print "]" }' "$work/trace" >"$work/expected.json"

node "$here/web/play-in-chromium.mjs" "$web/node_modules" "$work/game.cast" "$work/expected.json" ||
  fail "the player in Chromium does not show the traced frames"
echo "$script: ok"
