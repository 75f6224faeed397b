#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "play/GamePlay.h"

namespace battle::sim {

// What the notable-game search keeps of one game.
struct GameSummary {
  std::uint64_t seed = 0;
  std::int64_t frames = 0;
  bool ended = false;
  int final_level = 0;
  // The frame at which the highest level was reached (1 when it is the first).
  std::int64_t level_frame = 1;
  // The frame showing the Prime Evils beaten, if they were.
  std::optional<std::int64_t> prime_evils_frame;
  std::int64_t defeats_below_final_level = 0;
  // The frame showing the last of those defeats.
  std::int64_t last_early_defeat_frame = 0;
};

GameSummary SummariseGame(std::uint64_t seed, std::int64_t max_frames);

// One row of the table: which game stands out, for what, and at which frame.
struct NotableGame {
  enum class Kind { kPrimeEvilsSoonest, kLongest, kShortest, kHighestLevel, kMostEarlyDefeats };
  Kind kind = Kind::kLongest;
  std::uint64_t seed = 0;
  // The game number in the run, from 0.
  std::int64_t index = 0;
  // The frame that shows what the row names.
  std::int64_t moment = 0;
  // The figure: frames, the level, or the defeats.
  std::int64_t value = 0;
};

// Plays games 0 to games - 1 (seeds play::GameSeed(base_seed, i)) on jobs threads
// and picks the notable ones; ties go to the lower game number, so the result
// does not depend on jobs. The longest, shortest and highest-levelled are
// among the games that ended. Kinds no game qualifies for (no game beat the
// Prime Evils, or none ended) are left out.
std::vector<NotableGame> FindNotableGames(std::int64_t games, std::uint64_t base_seed, int jobs,
                                          std::int64_t max_frames,
                                          std::atomic<std::int64_t>* played = nullptr);

std::string NotableKindText(NotableGame::Kind kind);
// The table --notable prints.
std::string NotableTable(const std::vector<NotableGame>& notable, std::int64_t games,
                         std::uint64_t base_seed);

}  // namespace battle::sim
