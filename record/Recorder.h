#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/RandomSource.h"
#include "record/FrameSink.h"

namespace battle::record {

// A game that never ends is recorded up to this frame unless told otherwise.
inline constexpr std::int64_t kDefaultLastFrame = 100'000;

// Where a clip starts or stops: a frame as --trace numbers them, or a chapter
// of the game (play::IsChapter, the end left out) by its number, counted from
// 1 in frame order as the cast's markers come, or by its title ("Andariel
// appears", in any case).
struct ClipPoint {
  std::optional<std::int64_t> frame;
  int chapter = 0;
  std::string title;
  // As the user gave it, for messages: "512", "chapter 3", "Level 12".
  std::string given;
};

ClipPoint FrameNumber(std::int64_t frame);

struct RecordRange {
  // The first and last frames recorded. A chapter that --to names is looked
  // for from the frame of --from on.
  ClipPoint from = FrameNumber(1);
  std::optional<ClipPoint> to;
  // Real milliseconds of one second of pause, divided by speed.
  int pause_ms = 1000;
  double speed = 1.0;
};

struct RecordResult {
  std::int64_t frames_played = 0;
  std::int64_t frames_recorded = 0;
  // What to tell the sink's Finish once frames_recorded is above 0.
  RecordingEnd end;
  bool ran_out_of_random_numbers = false;
  // The progress callback stopped the game.
  bool stopped = false;
  // The range could not be found in this game (a chapter it does not have,
  // --to before --from): one line for the user; nothing is to be kept.
  std::string range_problem;
};

// Plays the game from the random source on the headless platform and gives
// the sink every frame of the range, the times counted from the first one
// recorded. progress, when set, hears the number of every frame played, once
// the sink has it; by returning false it stops the game there (say, when the
// output can no longer be written). The caller finishes the sink.
RecordResult RecordGame(std::unique_ptr<RandomSource> random, const RecordRange& range,
                        FrameSink& sink,
                        const std::function<bool(std::int64_t)>& progress = nullptr);

// How many frames recording the game from the random source up to last_frame
// would play, found without drawing a screen: last_frame itself for a game
// that can no longer end before it.
std::int64_t CountFrames(std::unique_ptr<RandomSource> random, std::int64_t last_frame);

}  // namespace battle::record
