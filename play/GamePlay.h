#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/RandomSource.h"
#include "platform/TextGrid.h"

namespace battle::play {

// A point of a game worth jumping to. Frames are counted from 1, as --trace
// counts them.
struct Chapter {
  enum class Kind { kBossAppears, kLevelUp, kDefeat, kPrimeEvilsBeaten, kEnd };
  Kind kind = Kind::kEnd;
  std::int64_t frame = 0;
  // The party's level at that frame.
  int level = 0;
  // For kBossAppears: the boss's row in the boss table, from 1.
  int boss_row = 0;
};

// "Andariel appears", "Level 12", "Defeat at level 12", "Prime Evils beaten",
// "The end" (or, for a game stopped before its end, "Watched up to here").
std::string ChapterTitle(const Chapter& chapter, bool game_ended);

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
  // In frame order; several may share a frame.
  std::vector<Chapter> chapters;
};

struct PlayLimits {
  // No more frames than this are played.
  std::int64_t max_frames = 100'000;
  // Stop once the party can no longer lose (the game would never end).
  bool stop_when_endless = false;
};

// Plays the game whose random numbers come from random on the headless
// platform, from start-up on, and marks its chapters. on_frame, when set, sees
// the grid of every frame.
GamePlay PlayGame(std::unique_ptr<RandomSource> random, const PlayLimits& limits,
                  const std::function<void(const TextGrid&)>& on_frame = {});

}  // namespace battle::play
