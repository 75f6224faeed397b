#!/bin/sh
# Every test's full name fits 55 characters, so that ctest's lines, padded to
# the longest name, fit 100 columns.
#
#   test-names.sh CTEST BUILD-DIR
set -u
long=$("$1" --test-dir "$2" -N | sed -n 's/^ *Test *#[0-9]*: //p' | awk 'length > 55')
[ -z "$long" ] || { echo "test-names: FAIL: names longer than 55 characters:
$long" >&2; exit 1; }
echo "test-names: ok"
