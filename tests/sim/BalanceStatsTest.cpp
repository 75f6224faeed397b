// The balance statistics: exact percentiles from counting histograms, the
// time a person sits watching, the rule that stops a game which can no longer
// end, and figures that do not depend on whether the screen was drawn.

#include <gtest/gtest.h>

#include <array>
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
TEST_P(SpreadTest, NearestRankOverTheCounts) {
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

TEST(SpreadTest, NothingAddedHasNoSpread) {
  const Histogram histogram;
  EXPECT_FALSE(histogram.SpreadOf().has_value());
}

TEST(HoursAndMinutesTest, WholeMinutesWithTwoDigitsAndWholeHours) {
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
TEST(CanNoLongerEndTest, NeedsEveryBossMetNoThornsAndAHeroStanding) {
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

// The statistics play against a screen that draws nothing: game for game the
// records, and so the report, are those of the battle screen drawn in full.
TEST(NoScreenTest, ThousandsOfGamesComeOutAsWithTheBattleScreen) {
  constexpr std::uint64_t kGames = 3000;
  BalanceTally drawn;
  BalanceTally undrawn;
  for (std::uint64_t i = 0; i < kGames; ++i) {
    const std::uint64_t seed = play::GameSeed(17, i);
    const play::GameOutcome with_screen =
        play::PlayForOutcome(seed, 1'000'000, play::Drawing::kBattleScreen);
    const play::GameOutcome without =
        play::PlayForOutcome(seed, 1'000'000, play::Drawing::kNoScreen);
    ASSERT_EQ(with_screen.battles, without.battles) << "game " << i;
    ASSERT_EQ(with_screen.seconds, without.seconds) << "game " << i;
    ASSERT_EQ(with_screen.final_level, without.final_level) << "game " << i;
    ASSERT_EQ(with_screen.ended, without.ended) << "game " << i;
    ASSERT_EQ(with_screen.endless, without.endless) << "game " << i;
    ASSERT_EQ(with_screen.beaten, without.beaten) << "game " << i;
    drawn.Add(with_screen);
    undrawn.Add(without);
  }
  EXPECT_EQ(FormatSummaryJson(drawn.Summarise(17, 1'000'000)),
            FormatSummaryJson(undrawn.Summarise(17, 1'000'000)));
}

}  // namespace
}  // namespace battle::sim::test
