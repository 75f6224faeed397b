#!/bin/sh
# The committed platform/Font8x16.cpp, which a build without GNU Unifont
# compiles, holds the same glyphs as the one the build made from the installed
# unifont. Only the comments at the top may differ (they name unifont's
# Debian version).
#
#   tests/platform/font-fallback.sh MADE COMMITTED
set -u
[ $# = 2 ] || { echo "usage: $0 MADE COMMITTED" >&2; exit 2; }
for file in "$1" "$2"; do
  [ -r "$file" ] || { echo "font-fallback: cannot read $file" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
grep -v '^//' "$1" >"$work/made"
grep -v '^//' "$2" >"$work/committed"
if ! cmp -s "$work/made" "$work/committed"; then
  echo "font-fallback: $2 differs from the glyphs made from unifont;" \
    "run scripts/generate-font.sh to bring it up to date:" >&2
  diff "$work/made" "$work/committed" | head -n 8 >&2
  exit 1
fi
echo "font-fallback: the committed glyphs are those made from unifont"
