// How often the 95 % intervals of the statistics hold the figures of the
// game itself: 200 runs of 2000 games, each against a run of a million games
// taken as the truth. Slow (all cores for a while), so under its own label.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include "sim/BalanceStats.h"
#include "sim/StatsMode.h"

namespace battle::sim::test {
namespace {

constexpr std::int64_t kMaxBattles = 1'000'000;

BalanceSummary PlayRun(std::int64_t games, std::uint64_t seed) {
  std::atomic<std::int64_t> finished{0};
  const int jobs = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  return PlayGames(games, seed, jobs, kMaxBattles, finished).Summarise(seed, kMaxBattles);
}

TEST(IntervalCoverageTest, CoversTheTruth) {
  constexpr int kRuns = 200;
  constexpr std::int64_t kGames = 2000;
  const BalanceSummary truth = PlayRun(1'000'000, 1'000'000'007);
  ASSERT_TRUE(truth.battles.has_value());

  int held = 0;
  int tried = 0;
  int median_held = 0;
  int p90_held = 0;
  std::array<int, GameState::kBosses> held_per_boss{};
  for (int run = 0; run < kRuns; ++run) {
    const BalanceSummary summary = PlayRun(kGames, static_cast<std::uint64_t>(run) + 1);
    for (std::size_t boss = 0; boss < summary.bosses.size(); ++boss) {
      const Interval<double> interval = summary.bosses[boss].beaten_share.interval;
      const double true_share = truth.bosses[boss].beaten;
      const bool inside = interval.low <= true_share && true_share <= interval.high;
      held += inside ? 1 : 0;
      held_per_boss[boss] += inside ? 1 : 0;
      ++tried;
    }
    const Spread& battles = *summary.battles;
    median_held += battles.median_interval.low <= truth.battles->median &&
                           truth.battles->median <= battles.median_interval.high
                       ? 1
                       : 0;
    p90_held += battles.p90_interval.low <= truth.battles->p90 &&
                        truth.battles->p90 <= battles.p90_interval.high
                    ? 1
                    : 0;
  }
  const double coverage = static_cast<double>(held) / tried;
  std::printf("beaten shares: %d of %d intervals hold the truth (%.1f %%)\n", held, tried,
              100 * coverage);
  for (std::size_t boss = 0; boss < held_per_boss.size(); ++boss) {
    std::printf("  %-18s %3d of %d (truth %.4f)\n", std::string(truth.bosses[boss].name).c_str(),
                held_per_boss[boss], kRuns, truth.bosses[boss].beaten);
  }
  std::printf("battles: median held %d of %d, 90th percentile %d of %d\n", median_held, kRuns,
              p90_held, kRuns);
  EXPECT_GE(coverage, 0.93);
  EXPECT_LE(coverage, 0.97);
  // The order statistics' intervals hold at least 95 % in theory, more where
  // the values are whole numbers with ties.
  EXPECT_GE(median_held, kRuns * 93 / 100);
  EXPECT_GE(p90_held, kRuns * 93 / 100);
}

}  // namespace
}  // namespace battle::sim::test
