/*
 * Runs battle-sim with --games and checks the statistics it prints, mostly through its JSON
 * report. The tests compare runs with different numbers of jobs, cut games short, and work the
 * report's figures out again from its own histograms. A histogram is an array of [value, count]
 * pairs, and the helpers rely on its values ascending. Figures over ended games are kept apart
 * from those over all games, since a game still going has no final level.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/SimRun.h"

namespace battle::sim::test {
namespace {

TEST(StatisticsTest, SameForOneJobAndFour) {
  const SimRun one = RunBattleSim({"--games", "60", "--seed", "5", "--jobs", "1"});
  const SimRun four = RunBattleSim({"--games", "60", "--seed", "5", "--jobs", "4"});
  ASSERT_EQ(one.exit_status, 0) << one.err;
  ASSERT_EQ(four.exit_status, 0) << four.err;
  EXPECT_EQ(one.out, four.out);
  EXPECT_NE(one.out.find("final level"), std::string::npos) << one.out;

  const SimRun json_one = RunBattleSim({"--games", "60", "--seed", "5", "--jobs", "1", "--json"});
  const SimRun json_four = RunBattleSim({"--games", "60", "--seed", "5", "--jobs", "4", "--json"});
  EXPECT_EQ(json_one.out, json_four.out);
  const nlohmann::json report = nlohmann::json::parse(json_one.out);
  EXPECT_EQ(report["games"], 60);
  EXPECT_EQ(report["ended"].get<int>() + report["still_going"].get<int>(), 60);
  EXPECT_EQ(report["bosses"].size(), 8u);
  EXPECT_EQ(report["bosses"][7]["name"], "Prime Evils");
  // A game ends only with a defeat at level 40 or more.
  if (report["ended"].get<int>() > 0) {
    // Guarded because with no ended game this figure is null, and get<int>() would throw.
    EXPECT_GE(report["ended_games"]["final_level"]["min"].get<int>(), 40);
  }
}

TEST(StatisticsTest, CutShortIsStillGoing) {
  const SimRun run = RunBattleSim({"--games", "3", "--max-battles", "10", "--json"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const nlohmann::json report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report["ended"], 0);
  EXPECT_EQ(report["still_going"], 3);
  // Three games of ten battles each give 30, which shows that none stopped before the limit.
  EXPECT_EQ(report["total_battles"], 30);
  EXPECT_TRUE(report["ended_games"]["final_level"].is_null());
}

// How many games a histogram of [value, count] pairs holds, and its value of
// nearest rank ceil(percent / 100 * n).
std::int64_t Total(const nlohmann::json& counts) {
  std::int64_t total = 0;
  for (const auto& pair : counts) total += pair[1].get<std::int64_t>();
  return total;
}

std::int64_t NearestRank(const nlohmann::json& counts, std::int64_t percent) {
  // Adding 99 before dividing by 100 rounds up. For counts [[40, 3], [41, 2], [42, 5]], n is 10:
  // 50 percent gives 599 / 100 = 5, reached at 41, and 90 percent gives rank 9, reached at 42.
  const std::int64_t rank = std::max<std::int64_t>((percent * Total(counts) + 99) / 100, 1);
  std::int64_t below = 0;
  for (const auto& pair : counts) {
    below += pair[1].get<std::int64_t>();
    if (below >= rank) return pair[0].get<std::int64_t>();
  }
  // Reached when the histogram is empty: the rank is at least 1, which no count reaches.
  return -1;
}

bool HasValue(const nlohmann::json& counts, std::int64_t value) {
  for (const auto& pair : counts) {
    if (pair[0].get<std::int64_t>() == value) return true;
  }
  return false;
}

// Every histogram of the JSON holds the games it is over, and gives the
// spread the report prints, its intervals among its values.
TEST(StatisticsTest, HistogramsGiveTheReport) {
  const SimRun run = RunBattleSim({"--games", "700", "--seed", "9", "--jobs", "4", "--json"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const nlohmann::json report = nlohmann::json::parse(run.out);
  const nlohmann::json& counts = report["distributions"];
  const std::int64_t games = report["games"];
  const std::int64_t ended = report["ended"];
  // With no ended game the histograms of ended games would be empty and their spreads null,
  // leaving nothing to compare.
  ASSERT_GT(ended, 0);
  // The two references point into report, which has to outlive the figures. The field games is the
  // number of games the histogram must add up to.
  struct Figure {
    std::string name;
    const nlohmann::json& counts;
    std::int64_t games;
    const nlohmann::json& spread;
  };
  std::vector<Figure> figures = {
      {"final level", counts["final_level"], ended, report["ended_games"]["final_level"]},
      {"battles", counts["battles"], ended, report["ended_games"]["battles"]},
      {"defeats", counts["defeats_below_level_40"], games, report["defeats_below_level_40"]},
  };
  for (std::size_t boss = 0; boss < 8; ++boss) {
    // A boss has the same index in both arrays. Its histogram covers only the games that met it,
    // hence met_games as the total.
    figures.push_back({report["bosses"][boss]["name"], counts["boss_met_at_level"][boss]["counts"],
                       report["bosses"][boss]["met_games"],
                       report["bosses"][boss]["met_at_level"]});
  }
  for (const Figure& figure : figures) {
    SCOPED_TRACE(figure.name);
    EXPECT_EQ(Total(figure.counts), figure.games);
    // The first and last pairs are the least and greatest values only because the histogram is
    // sorted.
    EXPECT_EQ(figure.spread["min"], figure.counts.front()[0]);
    EXPECT_EQ(figure.spread["max"], figure.counts.back()[0]);
    EXPECT_EQ(figure.spread["median"], NearestRank(figure.counts, 50));
    EXPECT_EQ(figure.spread["p90"], NearestRank(figure.counts, 90));
    for (const char* figure_name : {"median", "p90"}) {
      // The two ends of the interval must enclose the figure, and both must be values that
      // occurred in some game.
      const nlohmann::json& interval = figure.spread[std::string(figure_name) + "_95"];
      EXPECT_LE(interval[0], figure.spread[figure_name]) << figure_name;
      EXPECT_GE(interval[1], figure.spread[figure_name]) << figure_name;
      EXPECT_TRUE(HasValue(figure.counts, interval[0])) << figure_name;
      EXPECT_TRUE(HasValue(figure.counts, interval[1])) << figure_name;
    }
  }
  // Whole minutes: rounding down keeps the order, so the ranks agree.
  EXPECT_EQ(Total(counts["game_time_minutes"]), ended);
  // The integer division drops the odd seconds: a median of 3599 s must match 59 minutes.
  EXPECT_EQ(NearestRank(counts["game_time_minutes"], 50),
            report["ended_games"]["game_time_seconds"]["median"].get<std::int64_t>() / 60);
  // The defeats' histogram gives their mean too.
  double defeats = 0;
  for (const auto& pair : counts["defeats_below_level_40"]) {
    // Weights each value by its games: a pair [2, 3] adds 6 defeats.
    defeats += pair[0].get<double>() * pair[1].get<double>();
  }
  EXPECT_DOUBLE_EQ(defeats / static_cast<double>(games),
                   report["defeats_below_level_40_per_game"].get<double>());
  // Each level at which games ended takes them off those still going, down
  // to the games that never ended.
  std::int64_t going = games;
  for (const auto& [level, times] : counts["final_level"].get<std::vector<std::pair<int, int>>>()) {
    // If 100 of the 700 games ended at level 40 and 50 at level 41, the points are 600 and then
    // 550.
    going -= times;
    const nlohmann::json* point = nullptr;
    for (const auto& entry : report["still_going_past_level"]) {
      if (entry[0] == level) point = &entry;
    }
    // The pointer stays null when the report has no entry for this level, so it is checked before
    // it is read.
    ASSERT_NE(point, nullptr) << level;
    EXPECT_EQ((*point)[1], going) << level;
    // The share is of all games played, not of those left at the level before.
    EXPECT_DOUBLE_EQ((*point)[2].get<double>(), static_cast<double>(going) / games) << level;
  }
  EXPECT_EQ(going, report["still_going"]);
  // Together with the lookups above, this rules out extra entries for levels at which no game
  // ended.
  EXPECT_EQ(report["still_going_past_level"].size(), counts["final_level"].size());
  EXPECT_EQ(report["version"]["battle_sim"], BATTLE_VERSION);
  EXPECT_FALSE(report["version"]["commit"].get<std::string>().empty());
}

}  // namespace
}  // namespace battle::sim::test
