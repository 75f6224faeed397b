#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/GameState.h"
#include "platform/TextGrid.h"

namespace battle::record {

// What one frame of a recorded game shows, as a recording needs it: when it
// comes, how long it stays, and what happened in it.
struct FrameFacts {
  // The frame's number as --trace counts it, from 1.
  std::int64_t number = 0;
  // When the frame appears and how long it stays before the next one (the
  // last frame stays one second of pause), in milliseconds.
  std::int64_t time_ms = 0;
  std::int64_t duration_ms = 0;
  int level = 0;
  // The opponent's name as the screen shows it.
  std::string opponent;
  // The message lines that this frame shows for the first time, top to
  // bottom, without their trailing blanks: lines that changed, every line
  // of a new turn, or every line of the recording's first frame.
  std::vector<std::string> action_lines;
  // The titles of the moments this frame reaches that are chapters of the
  // game (play::IsChapter): "Andariel appears", "Level 12", ...; the end is
  // told apart, in RecordingEnd.
  std::vector<std::string> markers;
  bool game_over = false;
};

// Follows a game frame by frame, from its first frame on, and tells what each
// frame shows: its times, and the action lines read off the message rows. The
// markers are the caller's to fill.
class FrameWatcher {
 public:
  // Each second of pause lasts pause_ms / speed; times count from the first
  // frame.
  explicit FrameWatcher(int pause_ms, double speed = 1.0) : pause_ms_(pause_ms), speed_(speed) {}
  // seconds: how long the game pauses on this frame.
  FrameFacts Look(const GameState& game, const TextGrid& grid, bool game_over, int seconds);
  // The next frame looked at is the first of a recording: it comes at time 0,
  // and every message line it shows is new to the recording.
  void StartRecording() {
    elapsed_seconds_ = 0;
    messages_.clear();
  }

 private:
  // The time of so many seconds of pause, to the nearest millisecond.
  std::int64_t Milliseconds(std::int64_t seconds) const;

  std::int64_t pause_ms_;
  double speed_;
  std::int64_t frames_ = 0;
  std::int64_t elapsed_seconds_ = 0;
  // The message rows and the turn's rolls as the previous frame had them.
  std::vector<std::string> messages_;
  float turn_roll_ = -1;
  float enemy_action_roll_ = -1;
};

}  // namespace battle::record
