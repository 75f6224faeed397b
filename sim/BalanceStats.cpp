/*
 * Tallies the outcomes of simulated games and turns the tallies into shares, percentiles and means
 * with 95 % intervals. A BalanceTally is filled game by game, from stored counts or by merging
 * other tallies; it keeps sums and histograms, not the records, and Summarise computes everything
 * from those. The histograms rest on a map sorted by value, which the rank walks, minima and
 * maxima depend on. The functions that compare two shares or means, or judge many p-values
 * together, work on finished figures and are not used by the tally.
 */
#include "sim/BalanceStats.h"

#include <algorithm>
#include <cmath>

#include "game/BossTable.h"
#include "screen/OpponentNames.h"

namespace battle::sim {
namespace {

// The normal quantile of 0.975: both tails of a 95 % interval.
constexpr double kZ = 1.959963984540054;

}  // namespace

// Wilson's score interval, which stays useful for small counts and shares near 0 or 1. It divides
// by of, so of must be above zero; ShareOf answers that case itself. 5 of 10 gives about 0.237 to
// 0.763.
Interval<double> WilsonInterval(std::int64_t count, std::int64_t of) {
  const double n = static_cast<double>(of);
  const double share = static_cast<double>(count) / n;
  const double z2 = kZ * kZ;
  const double centre = (share + z2 / (2 * n)) / (1 + z2 / n);
  const double half = kZ * std::sqrt(share * (1 - share) / n + z2 / (4 * n * n)) / (1 + z2 / n);
  // Rounding must not pull an end past 0 or 1, nor onto them when the count
  // is not 0 or all.
  Interval<double> interval{std::max(0.0, centre - half), std::min(1.0, centre + half)};
  // The formula gives exactly 0 here, and 1 for a full count, but rounding can leave a tiny
  // remainder.
  if (count == 0) interval.low = 0;
  if (count == of) interval.high = 1;
  return interval;
}

Share ShareOf(std::int64_t count, std::int64_t of) {
  // With no trials nothing is known: the share is set to 0 and the interval spans everything from
  // 0 to 1.
  if (of == 0) return Share{count, of, 0, {0, 1}};
  return Share{count, of, static_cast<double>(count) / static_cast<double>(of),
               WilsonInterval(count, of)};
}

Interval<double> DifferenceInterval(const Share& a, const Share& b) {
  const double difference = b.share - a.share;
  // Newcombe's method: the difference b - a is lowest when b is low and a is high, so b's lower
  // arm is combined with a's upper arm, and the reverse for the upper end. Two shares of 5 of 10
  // have arms of 0.263, giving about -0.373 to 0.373.
  const double below = std::hypot(b.share - b.interval.low, a.interval.high - a.share);
  const double above = std::hypot(b.interval.high - b.share, a.share - a.interval.low);
  return {std::max(-1.0, difference - below), std::min(1.0, difference + above)};
}

namespace {

// P(|Z| >= |z|) for a standard normal Z.
double TwoSidedP(double z) { return std::erfc(std::fabs(z) / std::sqrt(2.0)); }

}  // namespace

double TwoProportionP(const Share& a, const Share& b) {
  const double na = static_cast<double>(a.of);
  const double nb = static_cast<double>(b.of);
  // If both sides had the same true share, the pooled one estimates it best, so the variance is
  // built from it. 40 of 100 against 50 of 100 pools to 0.45, z is about 1.42 and p about 0.155.
  const double pooled = static_cast<double>(a.count + b.count) / (na + nb);
  const double variance = pooled * (1 - pooled) * (1 / na + 1 / nb);
  // A pooled share of 0 or 1 means both shares are equal, so there is no difference to test and no
  // division by zero.
  if (variance <= 0) return 1;
  return TwoSidedP((b.share - a.share) / std::sqrt(variance));
}

// The variances are those of the means, already divided by the number of games, since they are
// added here without any sample size. With no variance at all, p is 1 for equal means and 0 for
// different ones.
double MeanDifferenceP(double mean_a, double variance_a, double mean_b, double variance_b) {
  const double variance = variance_a + variance_b;
  if (variance <= 0) return mean_a == mean_b ? 1 : 0;
  return TwoSidedP((mean_b - mean_a) / std::sqrt(variance));
}

// Holm's step-down test: the smallest p-value is held against alpha / m, the next against alpha /
// (m - 1), and so on. Indices are sorted instead of values so that the answers stand in the
// caller's order.
std::vector<bool> HolmSignificant(const std::vector<double>& p_values, double alpha) {
  std::vector<std::size_t> order(p_values.size());
  for (std::size_t index = 0; index < order.size(); ++index) order[index] = index;
  std::stable_sort(order.begin(), order.end(), [&p_values](std::size_t left, std::size_t right) {
    return p_values[left] < p_values[right];
  });
  std::vector<bool> significant(p_values.size(), false);
  for (std::size_t step = 0; step < order.size(); ++step) {
    const double threshold = alpha / static_cast<double>(order.size() - step);
    // The first failure ends the test for all larger p-values. With alpha 0.05 and 0.01, 0.04,
    // 0.03, the 0.01 passes 0.0167, the 0.03 fails 0.025, and 0.04 is rejected untested although
    // it is below 0.05.
    if (!(p_values[order[step]] <= threshold)) break;
    significant[order[step]] = true;
  }
  return significant;
}

// The smallest k for which at most k successes in trials have at least the given probability. p
// must lie strictly between 0 and 1, because its logarithm, that of 1 - p and the odds are used.
std::int64_t BinomialQuantile(std::int64_t trials, double p, double probability) {
  // Start the sum some twelve standard deviations below the mean: what lies
  // below is far less than any probability asked for.
  const double n = static_cast<double>(trials);
  const double deviation = std::sqrt(n * p * (1 - p));
  const auto first =
      static_cast<std::int64_t>(std::max(0.0, std::floor(n * p - 12 * deviation - 1)));
  const double k0 = static_cast<double>(first);
  // The first term is built from logarithms, as the factorials would overflow a double for large
  // counts. Each further term follows from the one before by the ratio (n - k) / (k + 1) times the
  // odds.
  double mass = std::exp(std::lgamma(n + 1) - std::lgamma(k0 + 1) - std::lgamma(n - k0 + 1) +
                         k0 * std::log(p) + (n - k0) * std::log1p(-p));
  const double odds = p / (1 - p);
  double below = 0;
  for (std::int64_t k = first; k < trials; ++k) {
    below += mass;
    if (below >= probability) return k;
    mass *= static_cast<double>(trials - k) / static_cast<double>(k + 1) * odds;
  }
  // Reached when the quantile is trials itself, or when rounding keeps the sum just under the
  // probability.
  return trials;
}

Interval<std::int64_t> QuantileRanks(std::int64_t values, double p) {
  // With B the number of values at or below the quantile, the rank-r value is
  // at or below it when B >= r and the rank-s value at or above it when
  // B <= s - 1: so the pair misses with at most P(B < r) + P(B >= s), under
  // 2.5 % each.
  const std::int64_t low = BinomialQuantile(values, p, 0.025);
  // For the median of 10 values the two quantiles are 2 and 8, so the ranks are 2 and 9.
  const std::int64_t high = BinomialQuantile(values, p, 0.975) + 1;
  // With few values a rank can fall outside the data: a single value gives 0 and 2, both clamped
  // to 1. The interval may then cover less than 95 %.
  return {std::clamp<std::int64_t>(low, 1, values), std::clamp<std::int64_t>(high, 1, values)};
}

void Histogram::Add(std::int64_t value, std::int64_t times) {
  times_[value] += times;
  // count_ must stay the sum of all times, because percentiles and their ranks are computed from
  // it.
  count_ += times;
}

void Histogram::Merge(const Histogram& other) {
  for (const auto& [value, times] : other.times_) Add(value, times);
}

// Ranks count from 1 in ascending order of value: with 3 stored twice and 7 once, ranks 1 and 2
// give 3 and rank 3 gives 7. A rank past the end gives the largest value, an empty histogram 0.
std::int64_t Histogram::ValueAtRank(std::int64_t rank) const {
  std::int64_t below = 0;
  for (const auto& [value, times] : times_) {
    below += times;
    if (below >= rank) return value;
  }
  return times_.empty() ? 0 : times_.rbegin()->first;
}

// Adding 99 before the integer division rounds up: 90 % of 15 values is 1449 / 100, rank 14. The
// lower bound of 1 serves percent 0 and an empty histogram.
std::int64_t Histogram::Percentile(std::int64_t percent) const {
  // Nearest rank: the value at position ceil(percent / 100 * n), counted from 1.
  return ValueAtRank(std::max<std::int64_t>((percent * count_ + 99) / 100, 1));
}

std::optional<Spread> Histogram::SpreadOf() const {
  // Must come first: an empty map has no first or last entry to read, and the rank clamps need at
  // least one value.
  if (count_ == 0) return std::nullopt;
  const Interval<std::int64_t> median_ranks = QuantileRanks(count_, 0.5);
  const Interval<std::int64_t> p90_ranks = QuantileRanks(count_, 0.9);
  return Spread{times_.begin()->first,
                Percentile(50),
                Percentile(90),
                times_.rbegin()->first,
                {ValueAtRank(median_ranks.low), ValueAtRank(median_ranks.high)},
                {ValueAtRank(p90_ranks.low), ValueAtRank(p90_ranks.high)}};
}

std::vector<std::pair<std::int64_t, std::int64_t>> Histogram::Entries() const {
  return {times_.begin(), times_.end()};
}

std::int64_t Histogram::Sum() const {
  std::int64_t sum = 0;
  for (const auto& [value, times] : times_) sum += value * times;
  return sum;
}

std::int64_t Histogram::SumOfSquares() const {
  std::int64_t sum = 0;
  for (const auto& [value, times] : times_) sum += value * value * times;
  return sum;
}

BalanceTally::BalanceTally(const TallyCounts& counts)
    : games_(counts.games),
      endless_(counts.endless),
      total_battles_(counts.total_battles),
      fought_(counts.fought),
      beaten_(counts.beaten) {
  const auto fill = [](Histogram& histogram, const Entries& entries) {
    for (const auto& [value, times] : entries) histogram.Add(value, times);
  };
  fill(final_levels_, counts.final_levels);
  fill(battles_, counts.battles);
  fill(seconds_, counts.seconds);
  // Has to be filled before its sum is taken below.
  fill(defeats_per_game_, counts.defeats_per_game);
  // Each game adds its defeats to both.
  defeats_ = defeats_per_game_.Sum();
  for (std::size_t boss = 0; boss < met_levels_.size(); ++boss) {
    fill(met_levels_[boss], counts.met_levels[boss]);
  }
}

void BalanceTally::Add(const play::GameOutcome& record) {
  ++games_;
  total_battles_ += record.battles;
  defeats_ += record.defeats_below_final_level;
  defeats_per_game_.Add(record.defeats_below_final_level);
  endless_ += record.endless ? 1 : 0;
  for (std::size_t boss = 0; boss < fought_.size(); ++boss) {
    fought_[boss] += record.fought[boss] ? 1 : 0;
    beaten_[boss] += record.beaten[boss] ? 1 : 0;
    // Recorded for games that met the boss, so this histogram's count matches fought_.
    if (record.fought[boss]) met_levels_[boss].Add(record.met_level[boss]);
  }
  // An unfinished game still counts in the totals, defeats and boss figures above, but not in the
  // three histograms below. Their counts are therefore the number of ended games, which Summarise
  // relies on.
  if (!record.ended) return;
  final_levels_.Add(record.final_level);
  battles_.Add(record.battles);
  seconds_.Add(record.seconds);
}

// Everything is added, so tallies of separate batches can be merged in any order and equal one
// tally of all their games.
void BalanceTally::Merge(const BalanceTally& other) {
  games_ += other.games_;
  endless_ += other.endless_;
  defeats_ += other.defeats_;
  total_battles_ += other.total_battles_;
  final_levels_.Merge(other.final_levels_);
  battles_.Merge(other.battles_);
  seconds_.Merge(other.seconds_);
  defeats_per_game_.Merge(other.defeats_per_game_);
  for (std::size_t boss = 0; boss < fought_.size(); ++boss) {
    fought_[boss] += other.fought_[boss];
    beaten_[boss] += other.beaten_[boss];
    met_levels_[boss].Merge(other.met_levels_[boss]);
  }
}

// The three arguments are copied into the summary and take no part in the calculations.
BalanceSummary BalanceTally::Summarise(std::uint64_t seed, std::int64_t max_battles,
                                       std::int64_t first_game) const {
  BalanceSummary summary;
  summary.seed = seed;
  summary.max_battles = max_battles;
  summary.first_game = first_game;
  summary.games = games_;
  summary.ended = final_levels_.Count();
  summary.still_going = games_ - summary.ended;
  summary.endless = endless_;
  summary.ended_share = ShareOf(summary.ended, games_);
  summary.endless_share = ShareOf(endless_, games_);
  summary.total_battles = total_battles_;
  summary.final_level = final_levels_.SpreadOf();
  summary.battles = battles_.SpreadOf();
  summary.seconds = seconds_.SpreadOf();
  summary.defeats = defeats_per_game_.SpreadOf();
  // With no games the sums are 0 too, so dividing by 1 gives averages of 0 instead of NaN.
  const double games = games_ == 0 ? 1.0 : static_cast<double>(games_);
  for (std::size_t boss = 0; boss < summary.bosses.size(); ++boss) {
    BossShares& shares = summary.bosses[boss];
    shares.name = OpponentName(kBossTable[boss].boss);
    shares.fought = static_cast<double>(fought_[boss]) / games;
    shares.beaten = static_cast<double>(beaten_[boss]) / games;
    shares.met_share = ShareOf(fought_[boss], games_);
    shares.beaten_share = ShareOf(beaten_[boss], games_);
    // Measured against the games that met the boss, unlike the two shares above. A boss nobody met
    // gets share 0 with the full interval.
    shares.beaten_when_met = ShareOf(beaten_[boss], fought_[boss]);
    shares.met_level = met_levels_[boss].SpreadOf();
    shares.met_level_counts = met_levels_[boss].Entries();
  }
  summary.defeats_below_final_level_per_game = static_cast<double>(defeats_) / games;
  const double mean = summary.defeats_below_final_level_per_game;
  // Sample variance from the sum of squares: defeats of 1, 2 and 3 give (14 - 3 * 4) / 2 = 1. The
  // floor of 0 stops a rounding error from passing a negative number to sqrt. A single game has no
  // spread, so its interval shrinks to the mean.
  const double variance =
      games_ < 2
          ? 0
          : std::max(0.0,
                     (static_cast<double>(defeats_per_game_.SumOfSquares()) - games * mean * mean) /
                         (games - 1));
  const double half = kZ * std::sqrt(variance / games);
  summary.defeats_mean = Mean{mean, {std::max(0.0, mean - half), mean + half}};

  summary.final_level_counts = final_levels_.Entries();
  summary.battles_counts = battles_.Entries();
  summary.seconds_counts = seconds_.Entries();
  summary.defeats_counts = defeats_per_game_.Entries();
  Histogram minutes;
  // Whole minutes, rounded down: 59 seconds count as 0 and 60 as 1.
  for (const auto& [seconds, times] : seconds_.Entries()) minutes.Add(seconds / 60, times);
  summary.minutes_counts = minutes.Entries();
  // Relies on ascending levels. Of 10 games, with 2 ending at level 5 and 3 at level 8, the
  // entries are 8 left past level 5 and 5 past level 8. Games that never ended stay in every
  // entry.
  std::int64_t going = games_;
  for (const auto& [level, times] : summary.final_level_counts) {
    going -= times;
    summary.still_going_past_level.emplace_back(level, going);
  }
  return summary;
}

BalanceSummary Summarise(const std::vector<play::GameOutcome>& records, std::uint64_t seed,
                         std::int64_t max_battles) {
  BalanceTally tally;
  for (const play::GameOutcome& record : records) tally.Add(record);
  return tally.Summarise(seed, max_battles);
}

}  // namespace battle::sim
