#include "sim/BalanceStats.h"

#include <algorithm>

#include "game/BossTable.h"
#include "screen/OpponentNames.h"

namespace battle::sim {

void Histogram::Add(std::int64_t value, std::int64_t times) {
  times_[value] += times;
  count_ += times;
}

void Histogram::Merge(const Histogram& other) {
  for (const auto& [value, times] : other.times_) Add(value, times);
}

std::int64_t Histogram::Percentile(std::int64_t percent) const {
  // Nearest rank: the value at position ceil(percent / 100 * n), counted from 1.
  const std::int64_t position = std::max<std::int64_t>((percent * count_ + 99) / 100, 1);
  std::int64_t below = 0;
  for (const auto& [value, times] : times_) {
    below += times;
    if (below >= position) return value;
  }
  return times_.empty() ? 0 : times_.rbegin()->first;
}

std::optional<Spread> Histogram::SpreadOf() const {
  if (count_ == 0) return std::nullopt;
  return Spread{times_.begin()->first, Percentile(50), Percentile(90), times_.rbegin()->first};
}

void BalanceTally::Add(const play::GameOutcome& record) {
  ++games_;
  total_battles_ += record.battles;
  defeats_ += record.defeats_below_final_level;
  endless_ += record.endless ? 1 : 0;
  for (std::size_t boss = 0; boss < fought_.size(); ++boss) {
    fought_[boss] += record.fought[boss] ? 1 : 0;
    beaten_[boss] += record.beaten[boss] ? 1 : 0;
  }
  if (!record.ended) return;
  final_levels_.Add(record.final_level);
  battles_.Add(record.battles);
  seconds_.Add(record.seconds);
}

void BalanceTally::Merge(const BalanceTally& other) {
  games_ += other.games_;
  endless_ += other.endless_;
  defeats_ += other.defeats_;
  total_battles_ += other.total_battles_;
  final_levels_.Merge(other.final_levels_);
  battles_.Merge(other.battles_);
  seconds_.Merge(other.seconds_);
  for (std::size_t boss = 0; boss < fought_.size(); ++boss) {
    fought_[boss] += other.fought_[boss];
    beaten_[boss] += other.beaten_[boss];
  }
}

BalanceSummary BalanceTally::Summarise(std::uint64_t seed, std::int64_t max_battles) const {
  BalanceSummary summary;
  summary.seed = seed;
  summary.max_battles = max_battles;
  summary.games = games_;
  summary.ended = final_levels_.Count();
  summary.still_going = games_ - summary.ended;
  summary.endless = endless_;
  summary.total_battles = total_battles_;
  summary.final_level = final_levels_.SpreadOf();
  summary.battles = battles_.SpreadOf();
  summary.seconds = seconds_.SpreadOf();
  const double games = games_ == 0 ? 1.0 : static_cast<double>(games_);
  for (std::size_t boss = 0; boss < summary.bosses.size(); ++boss) {
    summary.bosses[boss] =
        BossShares{OpponentName(kBossTable[boss].boss), static_cast<double>(fought_[boss]) / games,
                   static_cast<double>(beaten_[boss]) / games};
  }
  summary.defeats_below_final_level_per_game = static_cast<double>(defeats_) / games;
  return summary;
}

BalanceSummary Summarise(const std::vector<play::GameOutcome>& records, std::uint64_t seed,
                         std::int64_t max_battles) {
  BalanceTally tally;
  for (const play::GameOutcome& record : records) tally.Add(record);
  return tally.Summarise(seed, max_battles);
}

}  // namespace battle::sim
