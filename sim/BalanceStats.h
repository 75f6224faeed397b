#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "game/GameState.h"
#include "play/GameOutcome.h"

namespace battle::sim {

// A 95 % confidence interval, both ends included.
template <typename Value>
struct Interval {
  Value low{};
  Value high{};
};

// Minimum, median, 90th percentile and maximum (nearest rank: the smallest
// value that at least that share of the games reach or stay below), with a
// distribution-free 95 % interval for the median and the 90th percentile of
// all the games such a run could have played (see QuantileRanks).
struct Spread {
  std::int64_t min = 0;
  std::int64_t median = 0;
  std::int64_t p90 = 0;
  std::int64_t max = 0;
  Interval<std::int64_t> median_interval;
  Interval<std::int64_t> p90_interval;
};

// count of of games, as a share from 0 to 1 with its 95 % Wilson interval.
struct Share {
  std::int64_t count = 0;
  std::int64_t of = 0;
  double share = 0;
  Interval<double> interval;
};

// The 95 % Wilson score interval of count successes in of trials (of > 0);
// it reaches 0 only when count is 0 and 1 only when count is of.
Interval<double> WilsonInterval(std::int64_t count, std::int64_t of);
Share ShareOf(std::int64_t count, std::int64_t of);

// Newcombe's hybrid score interval (95 %) for the difference b - a of two
// shares of independent runs, from their Wilson intervals; both of > 0.
Interval<double> DifferenceInterval(const Share& a, const Share& b);

// The two-sided p-value of the two-proportion z-test (pooled) that the shares
// a and b of two independent runs come from the same share; both of > 0. Two
// runs that are both none or both all do not differ: 1.
double TwoProportionP(const Share& a, const Share& b);

// The two-sided p-value of the z-test that two means of independent runs are
// equal, each with the variance of the mean (the variance of its values over
// their number): the normal approximation of many games. Equal means with no
// variance at all do not differ (1); different ones do (0).
double MeanDifferenceP(double mean_a, double variance_a, double mean_b, double variance_b);

// Which of the p-values are significant at level alpha, holding the chance of
// any false finding among them all to alpha: Holm's step-down correction
// (the smallest against alpha / m, the next against alpha / (m - 1), ...,
// stopping at the first that is not).
std::vector<bool> HolmSignificant(const std::vector<double>& p_values, double alpha);

// The smallest k with P(X <= k) >= probability, X binomial(trials, p), for p
// strictly between 0 and 1.
std::int64_t BinomialQuantile(std::int64_t trials, double p, double probability);

// The ranks, counted from 1, of the sorted values of a sample of size values
// whose values there bound the p-quantile with at least 95 % confidence,
// whatever the distribution: the number of values at or below the quantile is
// binomial(values, p). For tiny samples the ranks are clamped to 1 and values
// and the confidence is less.
Interval<std::int64_t> QuantileRanks(std::int64_t values, double p);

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
  // The rank-th smallest value, rank from 1 to Count().
  std::int64_t ValueAtRank(std::int64_t rank) const;
  // Empty when nothing was added.
  std::optional<Spread> SpreadOf() const;
  // Each value that came up and how often, smallest first.
  std::vector<std::pair<std::int64_t, std::int64_t>> Entries() const;
  std::int64_t Sum() const;
  std::int64_t SumOfSquares() const;

 private:
  std::map<std::int64_t, std::int64_t> times_;
  std::int64_t count_ = 0;
};

using Entries = std::vector<std::pair<std::int64_t, std::int64_t>>;

struct BossShares {
  std::string_view name;
  // Shares of all games, 0 to 1.
  double fought = 0;
  double beaten = 0;
  // The same with their counts and intervals, and the beaten share of the
  // games that met the boss.
  Share met_share;
  Share beaten_share;
  Share beaten_when_met;
  // The party's level when it first met the boss, over the games that met it.
  std::optional<Spread> met_level;
  Entries met_level_counts;
};

// A mean with its 95 % interval (normal approximation: the games are many).
struct Mean {
  double mean = 0;
  Interval<double> interval;
};

struct BalanceSummary {
  std::uint64_t seed = 0;
  std::int64_t max_battles = 0;
  // The games are numbers first_game to first_game + games - 1 of the seed's
  // sequence: a whole run from 0, or one shard of it.
  std::int64_t first_game = 0;
  std::int64_t games = 0;
  std::int64_t ended = 0;
  std::int64_t still_going = 0;
  // Of those still going: the games whose party can no longer lose.
  std::int64_t endless = 0;
  Share ended_share;
  Share endless_share;
  // Over the ended games; empty when none ended.
  std::optional<Spread> final_level;
  std::optional<Spread> battles;
  std::optional<Spread> seconds;
  std::array<BossShares, GameState::kBosses> bosses{};
  double defeats_below_final_level_per_game = 0;
  Mean defeats_mean;
  // Over all games.
  std::optional<Spread> defeats;
  std::int64_t total_battles = 0;
  // The histograms behind the spreads: over the ended games, and the defeats
  // over all games. Minutes are whole minutes of game time, rounded down.
  Entries final_level_counts;
  Entries battles_counts;
  Entries seconds_counts;
  Entries minutes_counts;
  Entries defeats_counts;
  // At each level at which some game ended: the games still going past it,
  // that is all games but those that ended at that level or below.
  Entries still_going_past_level;
};

// The counts a summary is made of, as a saved summary holds them: enough to
// make its tally again and merge it with others.
struct TallyCounts {
  std::int64_t games = 0;
  std::int64_t endless = 0;
  std::int64_t total_battles = 0;
  Entries final_levels;
  Entries battles;
  Entries seconds;
  Entries defeats_per_game;
  std::array<std::int64_t, GameState::kBosses> fought{};
  std::array<std::int64_t, GameState::kBosses> beaten{};
  std::array<Entries, GameState::kBosses> met_levels{};
};

// The running totals of any number of games, in constant memory. Games may be
// added in any order and tallies of separate threads, or of separate runs of
// other games, merged: the summary is the same.
class BalanceTally {
 public:
  BalanceTally() = default;
  explicit BalanceTally(const TallyCounts& counts);
  void Add(const play::GameOutcome& record);
  void Merge(const BalanceTally& other);
  BalanceSummary Summarise(std::uint64_t seed, std::int64_t max_battles,
                           std::int64_t first_game = 0) const;

 private:
  std::int64_t games_ = 0;
  std::int64_t endless_ = 0;
  std::int64_t defeats_ = 0;
  std::int64_t total_battles_ = 0;
  Histogram final_levels_;
  Histogram battles_;
  Histogram seconds_;
  Histogram defeats_per_game_;
  std::array<std::int64_t, GameState::kBosses> fought_{};
  std::array<std::int64_t, GameState::kBosses> beaten_{};
  std::array<Histogram, GameState::kBosses> met_levels_{};
};

// The figures of records, as a tally of all of them gives them.
BalanceSummary Summarise(const std::vector<play::GameOutcome>& records, std::uint64_t seed,
                         std::int64_t max_battles);

}  // namespace battle::sim
