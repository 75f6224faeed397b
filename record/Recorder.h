#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/RandomSource.h"
#include "record/FrameSink.h"

namespace battle::record {

// A game that never ends is recorded up to this frame unless told otherwise.
inline constexpr std::int64_t kDefaultLastFrame = 100'000;

struct RecordRange {
  // The first and last frames recorded, as --trace numbers them.
  std::int64_t from = 1;
  std::optional<std::int64_t> to;
  // Real milliseconds of one second of pause.
  int pause_ms = 1000;
};

struct RecordResult {
  std::int64_t frames_played = 0;
  std::int64_t frames_recorded = 0;
  // What to tell the sink's Finish once frames_recorded is above 0.
  RecordingEnd end;
  bool ran_out_of_random_numbers = false;
  // The progress callback stopped the game.
  bool stopped = false;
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
