#!/bin/sh
# The README stays one screen's worth for a newcomer: at most 200 lines, every
# section in its contents line, and no figure of its own: each measured figure
# it gives (a size, a time, a share) stands in docs/ too, where the command
# that measures it is, so that the two cannot drift apart unseen.
#
#   readme-check.sh SOURCE-DIR
set -u
cd "$1" || exit 1
fail() {
  echo "readme-check: FAIL: $*" >&2
  exit 1
}
lines=$(wc -l <README.md)
[ "$lines" -le 200 ] || fail "README.md has $lines lines, more than 200"
contents=$(grep '^Contents:' -A6 README.md | sed '/^$/q')
grep '^## ' README.md | sed 's/^## //' | while read -r heading; do
  anchor=$(printf '%s' "$heading" | tr 'A-Z ' 'a-z-' | tr -cd 'a-z0-9-')
  printf '%s' "$contents" | grep -q "(#$anchor)" || fail "the contents do not link '## $heading'"
done || exit 1
grep -oE '[0-9][0-9.,]* ?(KB|MB|KiB|MiB|GiB|ms|µs|%)' README.md | sort -u | while read -r figure; do
  grep -rqF -- "$figure" docs/ || fail "README.md gives '$figure', which no page of docs/ has"
done || exit 1
echo "readme-check: README.md has $lines lines, every section in its contents, no figure of its own"
