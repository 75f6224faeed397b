#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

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
    EXPECT_GE(report["ended_games"]["final_level"]["min"].get<int>(), 40);
  }
}

TEST(StatisticsTest, CutShortIsStillGoing) {
  const SimRun run = RunBattleSim({"--games", "3", "--max-battles", "10", "--json"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const nlohmann::json report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report["ended"], 0);
  EXPECT_EQ(report["still_going"], 3);
  EXPECT_EQ(report["total_battles"], 30);
  EXPECT_TRUE(report["ended_games"]["final_level"].is_null());
}

}  // namespace
}  // namespace battle::sim::test
