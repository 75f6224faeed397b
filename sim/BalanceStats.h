#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "game/GameState.h"
#include "play/GameOutcome.h"

namespace battle::sim {

// Minimum, median, 90th percentile and maximum (nearest rank: the smallest
// value that at least that share of the games reach or stay below).
struct Spread {
  std::int64_t min = 0;
  std::int64_t median = 0;
  std::int64_t p90 = 0;
  std::int64_t max = 0;
};

// How often each value came up. The figures are small whole numbers with few
// distinct values (levels, battles, seconds), so the memory grows with those
// and not with the number of games, and the percentiles stay exact.
class Histogram {
 public:
  void Add(std::int64_t value, std::int64_t times = 1);
  void Merge(const Histogram& other);
  std::int64_t Count() const { return count_; }
  // The value of nearest rank `percent` (1 to 100); the histogram is not empty.
  std::int64_t Percentile(std::int64_t percent) const;
  // Empty when nothing was added.
  std::optional<Spread> SpreadOf() const;

 private:
  std::map<std::int64_t, std::int64_t> times_;
  std::int64_t count_ = 0;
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

// The running totals of any number of games, in constant memory. Games may be
// added in any order and tallies of separate threads merged: the summary is
// the same.
class BalanceTally {
 public:
  void Add(const play::GameOutcome& record);
  void Merge(const BalanceTally& other);
  BalanceSummary Summarise(std::uint64_t seed, std::int64_t max_battles) const;

 private:
  std::int64_t games_ = 0;
  std::int64_t endless_ = 0;
  std::int64_t defeats_ = 0;
  std::int64_t total_battles_ = 0;
  Histogram final_levels_;
  Histogram battles_;
  Histogram seconds_;
  std::array<std::int64_t, GameState::kBosses> fought_{};
  std::array<std::int64_t, GameState::kBosses> beaten_{};
};

// The figures of records, as a tally of all of them gives them.
BalanceSummary Summarise(const std::vector<play::GameOutcome>& records, std::uint64_t seed,
                         std::int64_t max_battles);

}  // namespace battle::sim
