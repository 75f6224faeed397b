// The balance statistics: exact percentiles from counting histograms, the
// time a person sits watching, the rule that stops a game which can no longer
// end, and figures that do not depend on whether the screen was drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/GameState.h"
#include "game/StartUp.h"
#include "play/GameOutcome.h"
#include "sim/BalanceStats.h"
#include "sim/StatsReport.h"

namespace battle::sim::test {
namespace {

struct SpreadCase {
  const char* name;
  std::vector<std::int64_t> values;
  // Minimum, median, 90th percentile and maximum.
  std::array<std::int64_t, 4> expected;
};

void PrintTo(const SpreadCase& c, std::ostream* os) { *os << c.name; }

class SpreadTest : public ::testing::TestWithParam<SpreadCase> {};

// Nearest rank: the value at position ceil(p / 100 * n) of the sorted values.
TEST_P(SpreadTest, NearestRank) {
  const SpreadCase& c = GetParam();
  Histogram histogram;
  for (const std::int64_t value : c.values) histogram.Add(value);
  const std::optional<Spread> spread = histogram.SpreadOf();
  ASSERT_TRUE(spread.has_value());
  EXPECT_EQ(spread->min, c.expected[0]);
  EXPECT_EQ(spread->median, c.expected[1]);
  EXPECT_EQ(spread->p90, c.expected[2]);
  EXPECT_EQ(spread->max, c.expected[3]);

  // Split in two and merged, in the other order: the same spread.
  Histogram first;
  Histogram second;
  for (std::size_t i = 0; i < c.values.size(); ++i) (i % 2 == 0 ? first : second).Add(c.values[i]);
  second.Merge(first);
  const std::optional<Spread> merged = second.SpreadOf();
  ASSERT_TRUE(merged.has_value());
  EXPECT_EQ(merged->median, c.expected[1]);
  EXPECT_EQ(merged->p90, c.expected[2]);
}

INSTANTIATE_TEST_SUITE_P(Values, SpreadTest,
                         ::testing::Values(
                             // Rank 5 and rank 9 of ten: p80 would give 8, a mean 5.5.
                             SpreadCase{"OneToTen", {7, 3, 10, 1, 9, 2, 8, 4, 6, 5}, {1, 5, 9, 10}},
                             SpreadCase{"OneValue", {40}, {40, 40, 40, 40}},
                             // ceil(0.5 * 2) = 1 and ceil(0.9 * 2) = 2.
                             SpreadCase{"TwoValues", {41, 39}, {39, 39, 41, 41}},
                             // Counts, not distinct values: rank 2 of four is the second 40.
                             SpreadCase{"Repeats", {40, 40, 40, 45}, {40, 40, 45, 45}},
                             // Twenty values: rank 18 is 18 (p90), rank 10 is 10; the top two are
                             // above the 90th percentile.
                             SpreadCase{"Twenty",
                                        {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                         11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
                                        {1, 10, 18, 20}}),
                         [](const auto& info) { return std::string(info.param.name); });

// P(X <= k) for X binomial(n, p), summed term by term from 0 in long double:
// slow, but a different way from the one under test.
long double BinomialCdf(std::int64_t n, double p, std::int64_t k) {
  long double sum = 0;
  const auto ln = static_cast<long double>(n);
  for (std::int64_t i = 0; i <= k; ++i) {
    const auto li = static_cast<long double>(i);
    sum += std::exp(std::lgamma(ln + 1) - std::lgamma(li + 1) - std::lgamma(ln - li + 1) +
                    li * std::log(static_cast<long double>(p)) +
                    (ln - li) * std::log1p(-static_cast<long double>(p)));
  }
  return sum;
}

// The smallest k whose CDF reaches the probability, and the ranks built on it
// miss the quantile with at most 5 % between both ends.
TEST(QuantileIntervalTest, BinomialRanks) {
  for (const std::int64_t n : {1, 2, 10, 99, 100, 1000, 20000}) {
    for (const double p : {0.5, 0.9}) {
      for (const double probability : {0.025, 0.975}) {
        const std::int64_t k = BinomialQuantile(n, p, probability);
        EXPECT_GE(BinomialCdf(n, p, k), probability - 1e-12) << n << " " << p << " " << probability;
        if (k > 0) {
          EXPECT_LT(BinomialCdf(n, p, k - 1), probability) << n << " " << p;
        }
      }
      const Interval<std::int64_t> ranks = QuantileRanks(n, p);
      ASSERT_LE(1, ranks.low);
      ASSERT_LE(ranks.low, ranks.high);
      ASSERT_LE(ranks.high, n);
      if (n >= 100) {
        // Covered when low <= B <= high - 1.
        const long double covered =
            BinomialCdf(n, p, ranks.high - 1) - BinomialCdf(n, p, ranks.low - 1);
        EXPECT_GE(covered, 0.95L) << n << " " << p;
        EXPECT_LT(covered, 0.97L) << n << " " << p << ": wider than it need be";
      }
    }
  }
  // The textbook pair for the median of a hundred values.
  EXPECT_EQ(QuantileRanks(100, 0.5).low, 40);
  EXPECT_EQ(QuantileRanks(100, 0.5).high, 61);
}

// The interval of each figure is read from the same counts at those ranks.
TEST(QuantileIntervalTest, ValuesAtTheRanks) {
  Histogram histogram;
  for (std::int64_t value = 1; value <= 1000; ++value) histogram.Add(value % 7 == 0 ? 7 : value);
  const Spread spread = *histogram.SpreadOf();
  const Interval<std::int64_t> median = QuantileRanks(1000, 0.5);
  const Interval<std::int64_t> p90 = QuantileRanks(1000, 0.9);
  EXPECT_EQ(spread.median_interval.low, histogram.ValueAtRank(median.low));
  EXPECT_EQ(spread.median_interval.high, histogram.ValueAtRank(median.high));
  EXPECT_EQ(spread.p90_interval.low, histogram.ValueAtRank(p90.low));
  EXPECT_EQ(spread.p90_interval.high, histogram.ValueAtRank(p90.high));
  EXPECT_LE(spread.median_interval.low, spread.median);
  EXPECT_GE(spread.median_interval.high, spread.median);
}

TEST(WilsonIntervalTest, KnownIntervalsAndTheEnds) {
  const struct {
    std::int64_t count;
    std::int64_t of;
    double low;
    double high;
  } cases[] = {
      {0, 10, 0.0, 0.2775},    {5, 10, 0.2366, 0.7634},     {10, 10, 0.7225, 1.0},
      {1, 20, 0.0089, 0.2361}, {500, 1000, 0.4691, 0.5309},
  };
  for (const auto& c : cases) {
    const Interval<double> interval = WilsonInterval(c.count, c.of);
    EXPECT_NEAR(interval.low, c.low, 5e-5) << c.count << " of " << c.of;
    EXPECT_NEAR(interval.high, c.high, 5e-5) << c.count << " of " << c.of;
  }
  // An end is 0 or 1 only for none or all, even where rounding is near.
  EXPECT_GT(WilsonInterval(1, 1'000'000).low, 0.0);
  EXPECT_LT(WilsonInterval(999'999, 1'000'000).high, 1.0);
}

// A share that is not all never shows 100.0 %, nor one that is not none 0.0 %.
TEST(SummaryTextTest, NeverAllOrNoneFalsely) {
  BalanceTally tally;
  constexpr int kGames = 20000;
  for (int game = 0; game < kGames; ++game) {
    play::GameOutcome outcome;
    outcome.ended = true;
    outcome.final_level = 40;
    outcome.fought.fill(true);
    outcome.fought[0] = game > 0;      // 19999 of 20000
    outcome.beaten[0] = game == 1;     // 1 of 20000
    outcome.beaten[1] = game < 2;      // 2 of 20000: 0.01 %
    outcome.beaten[2] = game < 19990;  // 99.95 %
    tally.Add(outcome);
  }
  const std::string text = FormatSummaryText(tally.Summarise(0, 1'000'000));
  const auto row = [&](const std::string& boss) {
    const std::size_t start = text.find("  " + boss + " ");
    return start == std::string::npos ? std::string{}
                                      : text.substr(start, text.find('\n', start) - start);
  };
  EXPECT_NE(
      row("Sorceress Yolva").find(" 19999  >99.9  [>99.9, >99.9]       1   <0.1    [<0.1, <0.1]"),
      std::string::npos)
      << text;
  EXPECT_NE(row("Andariel").find("20000  100.0  [>99.9, 100.0]       2   <0.1"), std::string::npos)
      << text;
  EXPECT_NE(row("Duriel").find("19990  >99.9"), std::string::npos) << text;
  EXPECT_NE(row("Mephisto").find("0    0.0     [0.0, <0.1]"), std::string::npos) << text;
}

TEST(SpreadTest, NothingAddedHasNoSpread) {
  const Histogram histogram;
  EXPECT_FALSE(histogram.SpreadOf().has_value());
}

TEST(HoursAndMinutesTest, MinutesAndHours) {
  const struct {
    std::int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "0 h 00 min"},
      {59, "0 h 00 min"},
      {60, "0 h 01 min"},
      {3599, "0 h 59 min"},
      {3600, "1 h 00 min"},
      {3660, "1 h 01 min"},
      {22 * 60 + 30, "0 h 22 min"},
      {100 * 3600 + 59 * 60, "100 h 59 min"},
  };
  for (const auto& c : cases) EXPECT_EQ(HoursAndMinutes(c.seconds), c.text) << c.seconds;
}

// Every boss met, no Thorns left and a hero standing: from then on the party
// can no longer lose. Each condition alone keeps the game able to end.
TEST(CanNoLongerEndTest, NeedsBossesNoThornsAHero) {
  const auto party = [] {
    GameState game;
    FillPartyRoster(game);
    for (std::size_t row = 1; row <= GameState::kBosses; ++row) game.BossMet[row] = 1;
    return game;
  };
  const GameState ready = party();
  EXPECT_TRUE(play::PartyCanNoLongerLose(ready));

  for (std::size_t row = 1; row <= GameState::kBosses; ++row) {
    GameState game = party();
    game.BossMet[row] = 0;
    EXPECT_FALSE(play::PartyCanNoLongerLose(game)) << "boss row " << row << " not met";
  }

  GameState thorns = party();
  thorns.ThornsTurns = 1;
  EXPECT_FALSE(play::PartyCanNoLongerLose(thorns));

  GameState fallen = party();
  for (std::size_t k = 1; k <= 4; ++k) fallen.HeroHp[k] = 0;
  EXPECT_FALSE(play::PartyCanNoLongerLose(fallen));

  GameState last_standing = fallen;
  last_standing.HeroHp[4] = 1;
  EXPECT_TRUE(play::PartyCanNoLongerLose(last_standing));
}

// The statistics play against a view that draws nothing, on a platform of
// their own, one player for many games: game for game the records, and so the
// report, are those of the battle screen drawn in full on the headless
// platform, also for games cut short by the battle limit.
TEST(NoScreenTest, SameAsTheBattleScreen) {
  constexpr std::uint64_t kGames = 3000;
  BalanceTally drawn;
  BalanceTally undrawn;
  play::OutcomePlayer player;
  for (std::uint64_t i = 0; i < kGames; ++i) {
    const std::uint64_t seed = play::GameSeed(17, i);
    const std::int64_t max_battles =
        i % 10 == 3 ? 40 + static_cast<std::int64_t>(i % 200) : 1'000'000;
    const play::GameOutcome with_screen =
        play::PlayForOutcome(seed, max_battles, play::Drawing::kBattleScreen);
    const play::GameOutcome played = player.Play(seed, max_battles);
    ASSERT_EQ(played, with_screen) << "game " << i;
    ASSERT_EQ(play::PlayForOutcome(seed, max_battles, play::Drawing::kNoScreen), with_screen)
        << "game " << i;
    drawn.Add(with_screen);
    undrawn.Add(played);
  }
  EXPECT_EQ(FormatSummaryJson(drawn.Summarise(17, 1'000'000)),
            FormatSummaryJson(undrawn.Summarise(17, 1'000'000)));
}

}  // namespace
}  // namespace battle::sim::test
