#!/usr/bin/env bash
# The house keeps its shape: each floor includes only the floors below it,
# every header of the project is one clang-tidy checks, and the game's own
# words (the bosses' names, the battle's result lines) are written by the
# rules and the screen alone.
#
#   scripts/house-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."

failed=0
fail() {
  echo "house-check: $*" >&2
  failed=1
}

# The floors from the ground up; a floor may include its own headers and those
# of the floors before it. record/ and viewer/ stand side by side, and so do
# app/ and sim/.
floor_of() {
  case "$1" in
    platform) echo 0 ;;
    game) echo 1 ;;
    screen) echo 2 ;;
    play) echo 3 ;;
    record | viewer) echo 4 ;;
    frontends) echo 5 ;;
    app | sim) echo 6 ;;
    *) echo "" ;;
  esac
}

floors=(platform game screen play record viewer frontends app sim)
includes=0
failed_before=$failed
for folder in "${floors[@]}"; do
  own=$(floor_of "$folder")
  while IFS=: read -r file _ header; do
    includes=$((includes + 1))
    target=${header%%/*}
    level=$(floor_of "$target")
    if [ -z "$level" ]; then
      fail "$file includes $header, which is no floor's"
    elif [ "$target" != "$folder" ] && [ "$level" -ge "$own" ]; then
      fail "$file ($folder/) includes $header ($target/), a floor not below it"
    fi
  done < <(git grep -n -o -E '^#include "[^"]+"' -- "$folder/" | sed -E 's/#include "([^"]+)"/\1/')
done
if [ "$failed" -eq "$failed_before" ]; then
  echo "house-check: $includes includes of the floors point downwards only"
fi

# clang-tidy reports on a header only where its filter admits it.
filter=$(sed -n "s/^HeaderFilterRegex: '\(.*\)'$/\1/p" .clang-tidy)
[ -n "$filter" ] || fail ".clang-tidy has no HeaderFilterRegex"
headers=0
failed_before=$failed
while read -r header; do
  headers=$((headers + 1))
  if ! printf '%s\n' "$(pwd)/$header" | grep -qE "$filter"; then
    fail "$header falls outside clang-tidy's header filter"
  fi
done < <(git ls-files '*.h')
if [ "$failed" -eq "$failed_before" ]; then
  echo "house-check: clang-tidy's header filter admits all $headers headers"
fi

# The game's words: a boss's name or a result line in code outside the rules
# and the screen would be a second copy of what the screen shows. Comments may
# name them.
words='Sorceress Yolva|Andariel|Duriel|Mephisto|Diablo|Baal|Prime Evils|You died, you lose!|You WIN!'
copies=$(git ls-files '*.cpp' '*.h' ':!game/' ':!screen/' ':!tests/' ':!fuzz/' ':!bench/' |
  WORDS="$words" xargs perl -ne 's{//.*$}{}; print "$ARGV:$.: $_" if /$ENV{WORDS}/; close ARGV if eof')
if [ -n "$copies" ]; then
  printf '%s\n' "$copies" >&2
  fail "the lines above write a boss's name or a result line, which only game/ and screen/ may"
else
  echo "house-check: the bosses' names and the result lines live in game/ and screen/ alone"
fi

if [ "$failed" -ne 0 ]; then
  echo "house-check: FAILED" >&2
  exit 1
fi
