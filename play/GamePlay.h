#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/RandomSource.h"
#include "platform/TextGrid.h"
#include "play/HeadlessPlay.h"
#include "play/Moments.h"

namespace battle::play {

// What playing one game came to, frame by frame.
struct GamePlay {
  std::int64_t frames = 0;
  // The game reached its closing prompt within the frames allowed.
  bool ended = false;
  // A random file ran dry before the end.
  bool ran_out = false;
  // The party could no longer lose, and the play was asked to stop there.
  bool endless = false;
  int final_level = 0;
  // The moments that are chapters (IsChapter), in frame order; several may
  // share a frame. The end is the last.
  std::vector<Moment> chapters;
};

// Plays the game whose random numbers come from random on the headless
// platform, from start-up on, and keeps its chapters. on_frame, when set, sees
// the grid of every frame.
GamePlay PlayGame(std::unique_ptr<RandomSource> random, const PlayLimits& limits,
                  const std::function<void(const TextGrid&)>& on_frame = {});

}  // namespace battle::play
