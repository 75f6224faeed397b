/*
 * Reduces the records of many played games to one balance summary. A single pass adds up totals
 * and boss counts over all records and collects level, battle and time values from the ended games
 * only. Those lists then become spreads, and the counts are divided by the number of games.
 */
#include "tools/BalanceStats.h"

#include <algorithm>

#include "game/BossTable.h"
#include "screen/OpponentNames.h"

namespace battle::sim {
namespace {

// Works on its own copy because it sorts the values; an empty list gives no spread rather than
// zeros.
std::optional<Spread> SpreadOf(std::vector<std::int64_t> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const auto rank = [&](std::size_t percent) {
    // Nearest rank: ceil(percent / 100 * n), counted from 1.
    const std::size_t position = (percent * values.size() + 99) / 100;
    // With 7 values, 90 percent gives (630 + 99) / 100 = 7, so the last value; 50 percent gives 4,
    // the middle one.
    return values[std::max<std::size_t>(position, 1) - 1];
  };
  return Spread{values.front(), rank(50), rank(90), values.back()};
}

}  // namespace

BalanceSummary Summarise(const std::vector<GameRecord>& records, std::uint64_t seed,
                         std::int64_t max_battles) {
  BalanceSummary summary;
  summary.seed = seed;
  summary.max_battles = max_battles;
  summary.games = static_cast<std::int64_t>(records.size());
  std::vector<std::int64_t> levels;
  std::vector<std::int64_t> battles;
  std::vector<std::int64_t> seconds;
  std::array<std::int64_t, GameState::kBosses> fought{};
  std::array<std::int64_t, GameState::kBosses> beaten{};
  std::int64_t defeats = 0;
  for (const GameRecord& record : records) {
    summary.total_battles += record.battles;
    defeats += record.defeats_below_final_level;
    summary.endless += record.endless ? 1 : 0;
    for (std::size_t boss = 0; boss < fought.size(); ++boss) {
      fought[boss] += record.fought[boss] ? 1 : 0;
      beaten[boss] += record.beaten[boss] ? 1 : 0;
    }
    // Games still going count towards the boss shares, defeats and total battles above, but would
    // distort the spreads of finished games.
    if (!record.ended) continue;
    ++summary.ended;
    levels.push_back(record.final_level);
    battles.push_back(record.battles);
    seconds.push_back(record.seconds);
  }
  summary.still_going = summary.games - summary.ended;
  summary.final_level = SpreadOf(std::move(levels));
  summary.battles = SpreadOf(std::move(battles));
  summary.seconds = SpreadOf(std::move(seconds));
  // Dividing by 1 when there are no records gives shares of 0 instead of NaN.
  const double games = records.empty() ? 1.0 : static_cast<double>(records.size());
  for (std::size_t boss = 0; boss < summary.bosses.size(); ++boss) {
    summary.bosses[boss] =
        BossShares{OpponentName(kBossTable[boss].boss), static_cast<double>(fought[boss]) / games,
                   static_cast<double>(beaten[boss]) / games};
  }
  summary.defeats_below_final_level_per_game = static_cast<double>(defeats) / games;
  return summary;
}

}  // namespace battle::sim
