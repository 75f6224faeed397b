#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "game/GameState.h"
#include "tools/GameRecord.h"

namespace battle::sim {

// Minimum, median, 90th percentile and maximum (nearest rank: the smallest
// value that at least that share of the games reach or stay below).
struct Spread {
  std::int64_t min = 0;
  std::int64_t median = 0;
  std::int64_t p90 = 0;
  std::int64_t max = 0;
};

struct BossShares {
  std::string_view name;
  // Shares of all games, 0 to 1.
  double fought = 0;
  double beaten = 0;
};

struct BalanceSummary {
  std::uint64_t seed = 0;
  std::int64_t max_battles = 0;
  std::int64_t games = 0;
  std::int64_t ended = 0;
  std::int64_t still_going = 0;
  // Of those still going: the games whose party can no longer lose.
  std::int64_t endless = 0;
  // Over the ended games; empty when none ended.
  std::optional<Spread> final_level;
  std::optional<Spread> battles;
  std::optional<Spread> seconds;
  std::array<BossShares, GameState::kBosses> bosses{};
  double defeats_below_final_level_per_game = 0;
  std::int64_t total_battles = 0;
};

// Works out the figures of records, game 0 first. The order of the records
// is all that matters, not how or where they were played.
BalanceSummary Summarise(const std::vector<GameRecord>& records, std::uint64_t seed,
                         std::int64_t max_battles);

}  // namespace battle::sim
