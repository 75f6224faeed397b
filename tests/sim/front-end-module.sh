#!/bin/sh
# battle-sim finds its front-ends module from its own place, wherever the two
# are moved together (and through a symbolic link to battle-sim); without the
# module, or with something else in its place, every mode that opens a window
# or a terminal says so in one line with status 1, and the headless modes do
# not need it.
#
#   front-end-module.sh BUILD-DIR BATTLE-SIM MODULE WRONG-BUILD-MODULE SYMBOLLESS-MODULE
set -u
script=front-end-module
build=$1
sim=$2
module=$3
wrong_build=$4
symbolless=$5
fail() {
  echo "$script: FAIL: $*" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A copy of the build tree's layout: battle-sim and, when given, FILE where
# the module goes.
lay_out() {
  tree=$work/$1
  mkdir -p "$tree/$(dirname "${sim#"$build"/}")" "$tree/$(dirname "${module#"$build"/}")"
  cp "$sim" "$tree/${sim#"$build"/}"
  [ -z "${2:-}" ] || cp "$2" "$tree/${module#"$build"/}"
}

# expect_refusal TREE WANTED ARGUMENT...: battle-sim of TREE refuses in one
# line on stderr, with status 1 and nothing on stdout; the line holds WANTED.
expect_refusal() {
  tree=$work/$1
  wanted=$2
  shift 2
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$tree/${sim#"$build"/}" "$@" \
    </dev/null >"$work/out" 2>"$work/err"
  status=$?
  shown="($1 in $(basename "$tree")) $(cat "$work/err")"
  [ "$status" = 1 ] || fail "status $status, want 1: $shown"
  [ ! -s "$work/out" ] || fail "wrote to stdout: $shown"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "want one line: $shown"
  grep -qF -- "$wanted" "$work/err" || fail "want '$wanted': $shown"
}

# Moved together, the copy loads its own module: the window then fails for
# want of a display, not of the module; so through a link from elsewhere.
lay_out moved "$module"
expect_refusal moved "battle-sim: cannot open the game window: " --window --seed 1
! grep -q "front-ends" "$work/err" || fail "the moved copy did not load its module: $(cat "$work/err")"
mkdir "$work/links"
ln -s "$work/moved/${sim#"$build"/}" "$work/links/battle-sim"
env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$work/links/battle-sim" --window --seed 1 \
  </dev/null >/dev/null 2>"$work/err"
! grep -q "front-ends" "$work/err" || fail "through a link, no module: $(cat "$work/err")"

# No module: each mode that needs one says where it looked.
lay_out missing
missing="cannot load battle-sim's front-ends: $work/missing/${module#"$build"/}: cannot open shared object file"
expect_refusal missing "battle-sim: cannot open the game window: $missing" --window --seed 1
expect_refusal missing "battle-sim: cannot play in the terminal: $missing" --terminal --seed 1
expect_refusal missing "battle-sim: --lines: $missing" --lines --seed 1
expect_refusal missing "battle-sim: cannot open the game window: $missing" --watch --seed 1
expect_refusal missing "battle-sim: cannot play in the terminal: $missing" --watch --terminal --seed 1
expect_refusal missing "battle-sim: cannot open the game window: $missing" --channel --notable 20
# The headless modes need no module.
"$work/missing/${sim#"$build"/}" --trace --seed 7 --pauses 3 >"$work/trace" ||
  fail "--trace without the module ended with status $?"
"$sim" --trace --seed 7 --pauses 3 | cmp -s - "$work/trace" ||
  fail "--trace without the module differs from the build tree's"

# Something else where the module goes.
printf 'not a shared object\n' >"$work/garbage.so"
lay_out garbage "$work/garbage.so"
expect_refusal garbage "battle-sim: cannot open the game window: cannot load battle-sim's front-ends: " \
  --window --seed 1
lay_out symbolless "$symbolless"
expect_refusal symbolless "frontends.so is not battle-sim's front-ends module" --terminal --seed 1
lay_out wrong-build "$wrong_build"
expect_refusal wrong-build "frontends.so is of build \"0.0.0 another\", not of this battle-sim's (" \
  --watch --seed 1
echo "$script: ok (moved and linked, missing, garbage, foreign and of another build)"
