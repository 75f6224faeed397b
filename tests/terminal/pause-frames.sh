#!/bin/sh
# A seeded game in an 80 x 30 pane shows, during its first pause, the very
# frame that battle-sim --trace prints for that pause: the same text and the
# same colours, on a terminal of 256 colours (bright colours as such) and on
# one of 8 (bright colours as bold). The 3 s pause holds without a key; a key
# ends it at once, and the keys pressed do not end the next pause as well.
#
#   pause-frames.sh BATTLE-SIM
set -u
script=pause-frames
sim=$1
. "$(dirname "$0")/tmux-session.sh"

seed=7
"$sim" --trace --seed "$seed" --pauses 2 >"$work/trace" || fail "battle-sim --trace failed"
frame_of "$work/trace" 1 >"$work/frame1"
frame_of "$work/trace" 2 >"$work/frame2"
[ "$(wc -l <"$work/frame1")" = 60 ] || fail "the trace has no frame 1"
! cmp -s "$work/frame1" "$work/frame2" || fail "frames 1 and 2 of seed $seed look the same"

for term in tmux-256color screen; do
  start_pane 80 30 "$term" "$sim" --terminal --seed "$seed" --pause-ms 3000
  colors=$(TERM=$term tput colors)
  wait_for_frame "$work/frame1" 5
  frame1_seen=$(now_ms)

  # Nobody pressed a key: the pause holds.
  sleep 1
  pane_frame >"$work/shown"
  cmp -s "$work/shown" "$work/frame1" ||
    fail "($term) frame 1 did not stay for its pause: $(diff "$work/frame1" "$work/shown" | head)"

  key_sent=$(now_ms)
  tm send-keys xyz
  wait_for_frame "$work/frame2" 2
  frame2_seen=$(now_ms)
  latency=$((frame2_seen - key_sent))
  [ $((frame2_seen - frame1_seen)) -lt 2500 ] ||
    fail "($term) frame 2 came $((frame2_seen - frame1_seen)) ms after frame 1, not at the key press"

  # The keys were used up: the next pause holds too.
  sleep 1
  pane_frame >"$work/shown"
  cmp -s "$work/shown" "$work/frame2" || fail "($term) the keys of one pause ended the next one too"

  echo "$script: ok with TERM=$term ($colors colours): next frame $latency ms after the key"
  tm kill-server
done
