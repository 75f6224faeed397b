// battle-sim --compare: the statistics it rests on against published and
// hand-worked values, and the program on saved runs: a run with itself, runs
// of other seeds, a run with one boss changed, and files it must refuse.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/BalanceStats.h"
#include "tests/support/SimRun.h"

namespace battle::sim::test {
namespace {

struct DifferenceCase {
  std::int64_t a_count, a_of, b_count, b_of;
  double low, high;
};

// Newcombe's six worked examples (1998), each as B - A.
TEST(CompareStatsTest, DifferenceIntervalIsNewcombes) {
  const std::vector<DifferenceCase> cases = {
      {48, 80, 56, 70, 0.0524, 0.3339}, {3, 10, 9, 10, 0.1705, 0.8090},
      {2, 7, 6, 7, 0.0582, 0.8062},     {0, 29, 5, 56, -0.0381, 0.1926},
      {0, 20, 0, 10, -0.1611, 0.2775},  {0, 20, 10, 10, 0.6791, 1.0},
  };
  for (const DifferenceCase& c : cases) {
    const Interval<double> interval =
        DifferenceInterval(ShareOf(c.a_count, c.a_of), ShareOf(c.b_count, c.b_of));
    EXPECT_NEAR(interval.low, c.low, 5e-5) << c.b_count << "/" << c.b_of;
    EXPECT_NEAR(interval.high, c.high, 5e-5) << c.b_count << "/" << c.b_of;
  }
}

struct PCase {
  std::int64_t a_count, a_of, b_count, b_of;
  double p;
};

TEST(CompareStatsTest, TwoProportionAndMeanPValues) {
  // Pooled z: 0.8 - 0.6 over sqrt(0.6933 * 0.3067 * (1/70 + 1/80)) = 2.650.
  const std::vector<PCase> shares = {
      {48, 80, 56, 70, 0.008045}, {3, 10, 9, 10, 0.006170}, {1972, 2000, 1967, 2000, 0.5188},
      {0, 10, 0, 20, 1.0},        {7, 7, 30, 30, 1.0},      {50, 100, 50, 100, 1.0},
  };
  for (const PCase& c : shares) {
    EXPECT_NEAR(TwoProportionP(ShareOf(c.a_count, c.a_of), ShareOf(c.b_count, c.b_of)), c.p, 5e-5)
        << c.b_count << "/" << c.b_of;
  }
  // A difference of 1.96 standard errors is the 5 % line; none at all is 1.
  EXPECT_NEAR(MeanDifferenceP(10, 0.5, 10 + 1.959963984540054, 0.5), 0.05, 1e-9);
  EXPECT_NEAR(MeanDifferenceP(3, 0.01, 3, 0.04), 1.0, 1e-12);
  EXPECT_EQ(MeanDifferenceP(5, 0, 5, 0), 1.0);
  EXPECT_EQ(MeanDifferenceP(5, 0, 6, 0), 0.0);
}

struct HolmCase {
  std::vector<double> p_values;
  std::vector<bool> significant;
};

TEST(CompareStatsTest, HolmStepsDownAndStops) {
  const std::vector<HolmCase> cases = {
      // 0.005 <= 0.05/4 and 0.01 <= 0.05/3, but 0.03 > 0.05/2: it stops there,
      // though 0.04 alone would pass at 0.05.
      {{0.01, 0.04, 0.03, 0.005}, {true, false, false, true}},
      {{0.03, 0.03}, {false, false}},
      {{0.02, 0.025}, {true, true}},
      {{0.049}, {true}},
      {{0.051}, {false}},
      {{0.001, 0.001, 0.001}, {true, true, true}},
      {{}, {}},
  };
  for (const HolmCase& c : cases) {
    EXPECT_EQ(HolmSignificant(c.p_values, 0.05), c.significant) << c.p_values.size();
  }
}

// The rows the table marks as differing, by their label.
std::vector<std::string> Flagged(const std::string& table) {
  std::vector<std::string> labels;
  for (const std::string& line : SplitLines(table)) {
    if (line.size() > 33 && line.back() == '*') {
      std::string label = line.substr(0, 33);
      label.erase(label.find_last_not_of(' ') + 1);
      labels.push_back(label);
    }
  }
  return labels;
}

std::string GamesJson(int games, int seed) {
  const SimRun run =
      RunBattleSim({"--games", std::to_string(games), "--seed", std::to_string(seed), "--json"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  return run.out;
}

nlohmann::json& Boss(nlohmann::json& run, const std::string& name) {
  for (nlohmann::json& boss : run["bosses"]) {
    if (boss["name"] == name) return boss;
  }
  throw std::runtime_error("no boss " + name);
}

constexpr const char* kIdentical = "their figures must be identical";

TEST(CompareTest, RunWithItselfDiffersInNothing) {
  const ScratchDirectory files;
  const std::string a = files.Write("a.json", GamesJson(2000, 0));
  const SimRun run = RunBattleSim({"--compare", a, a});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find(kIdentical), std::string::npos) << run.out;
  EXPECT_EQ(Flagged(run.out), std::vector<std::string>{}) << run.out;
  EXPECT_NE(run.out.find("Diablo: beaten, of met"), std::string::npos) << run.out;
  // A table that cannot be written is no verdict: not 0 nor 1.
  const SimRun full = RunBattleSim({"--compare", a, a}, {.stdout_path = "/dev/full"});
  EXPECT_EQ(full.exit_status, 2);
  EXPECT_EQ(full.err, "battle-sim: cannot write to stdout: No space left on device\n");
}

// Two shards of one run, of as many games each, are other games: compared as
// other seeds are, not as a run with itself, and each named by its games.
TEST(CompareTest, ShardsOfOneRunAreOtherGames) {
  const ScratchDirectory files;
  const std::string a = files.Write("a.json", GamesJson(300, 0));
  const SimRun b_run = RunBattleSim({"--games", "300", "--first-game", "300", "--json"});
  const std::string b = files.Write("b.json", b_run.out);
  const SimRun run = RunBattleSim({"--compare", a, b});
  EXPECT_EQ(run.out.find(kIdentical), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(": 300 games from seed 0 (games 300 to 599), at most"), std::string::npos)
      << run.out;
}

// Seeds of the same build play other games of the same rules: with Holm's
// correction a table flags anything in at most about 5 % of pairs.
TEST(CompareTest, OtherSeedsRarelyDiffer) {
  const ScratchDirectory files;
  int flagged_tables = 0;
  for (int pair = 0; pair < 20; ++pair) {
    const std::string a = files.Write("a" + std::to_string(pair), GamesJson(1000, 100 + 2 * pair));
    const std::string b = files.Write("b" + std::to_string(pair), GamesJson(1000, 101 + 2 * pair));
    const SimRun run = RunBattleSim({"--compare", a, b});
    const bool flagged = !Flagged(run.out).empty();
    EXPECT_EQ(run.exit_status, flagged ? 1 : 0) << run.out << run.err;
    EXPECT_EQ(run.out.find(kIdentical), std::string::npos);
    flagged_tables += flagged ? 1 : 0;
  }
  EXPECT_LE(flagged_tables, 3);
}

TEST(CompareTest, ChangedBossIsFlagged) {
  const ScratchDirectory files;
  const std::string a_text = GamesJson(2000, 0);
  const std::string a = files.Write("a.json", a_text);
  // Another seed where Diablo falls 300 games less often (15 points).
  nlohmann::json other = nlohmann::json::parse(GamesJson(2000, 1));
  nlohmann::json& diablo = Boss(other, "Diablo");
  diablo["beaten_games"] = diablo["beaten_games"].get<int>() - 300;
  diablo["beaten_when_met"]["count"] = diablo["beaten_when_met"]["count"].get<int>() - 300;
  const SimRun changed = RunBattleSim({"--compare", a, files.Write("b.json", other.dump())});
  EXPECT_EQ(changed.exit_status, 1) << changed.out << changed.err;
  EXPECT_EQ(Flagged(changed.out),
            (std::vector<std::string>{"Diablo: beaten", "Diablo: beaten, of met"}))
      << changed.out;

  // The same games: one game more beating Baal is a change in the rules.
  nlohmann::json same = nlohmann::json::parse(a_text);
  nlohmann::json& baal = Boss(same, "Baal");
  baal["beaten_games"] = baal["beaten_games"].get<int>() + 1;
  const SimRun one_more = RunBattleSim({"--compare", a, files.Write("c.json", same.dump())});
  EXPECT_EQ(one_more.exit_status, 1) << one_more.out << one_more.err;
  EXPECT_NE(one_more.out.find(kIdentical), std::string::npos);
  EXPECT_EQ(Flagged(one_more.out), std::vector<std::string>{"Baal: beaten"}) << one_more.out;

  // So is a histogram that differs where no figure of the table does.
  nlohmann::json moved = nlohmann::json::parse(a_text);
  moved["distributions"]["game_time_minutes"][0][1] =
      moved["distributions"]["game_time_minutes"][0][1].get<int>() + 1;
  const SimRun histogram = RunBattleSim({"--compare", a, files.Write("d.json", moved.dump())});
  EXPECT_EQ(histogram.exit_status, 1) << histogram.out;
  EXPECT_EQ(Flagged(histogram.out), std::vector<std::string>{});
  EXPECT_NE(histogram.out.find("The histograms of the two runs differ."), std::string::npos);
}

struct BadFile {
  std::string path;
  // stderr without "battle-sim: --compare " and the newline.
  std::string message;
};

TEST(CompareTest, BadFileIsRefusedInOneLine) {
  const ScratchDirectory files;
  const std::string good_text = GamesJson(50, 0);
  const std::string good = files.Write("good.json", good_text);
  const std::string& dir = files.Path();
  const auto without = [&good_text](const char* key) {
    nlohmann::json run = nlohmann::json::parse(good_text);
    run.erase(key);
    return run.dump();
  };
  nlohmann::json too_many = nlohmann::json::parse(good_text);
  Boss(too_many, "Andariel")["met_games"] = 51;
  nlohmann::json negative = nlohmann::json::parse(good_text);
  negative["distributions"]["battles"][0][1] = -4;
  nlohmann::json renamed = nlohmann::json::parse(good_text);
  renamed["bosses"][0]["name"] = "Someone Else";
  const std::vector<BadFile> cases = {
      {dir + "/missing.json", dir + "/missing.json: No such file or directory"},
      {dir, dir + ": Is a directory"},
      {files.Write("text.json", "games: 3\n"), dir + "/text.json: not JSON"},
      {files.Write("cut.json", good_text.substr(0, good_text.size() / 2)),
       dir + "/cut.json: not JSON"},
      {files.Write("list.json", "[1, 2]"),
       dir + "/list.json: not the JSON of --games --json (not an object)"},
      {files.Write("empty.json", "{}"),
       dir + "/empty.json: not the JSON of --games --json (no \"games\")"},
      {files.Write("no-bosses.json", without("bosses")),
       dir + "/no-bosses.json: not the JSON of --games --json (no \"bosses\")"},
      {files.Write("no-version.json", without("version")),
       dir + "/no-version.json: not the JSON of --games --json (no \"version\")"},
      {files.Write("too-many.json", too_many.dump()),
       dir + "/too-many.json: more met_games than games"},
      {files.Write("negative.json", negative.dump()),
       dir + "/negative.json: \"battles\" is not a histogram"},
      {"/dev/zero", "/dev/zero: too large for the JSON of --games --json"},
      {files.Write("odd\x1b[2J.json", "{"), "\"" + dir + "/odd\\x1b[2J.json\": not JSON"},
      {files.Write("renamed.json", renamed.dump()),
       good + " and " + dir + "/renamed.json: the runs have different bosses"},
  };
  for (const BadFile& bad : cases) {
    const SimRun run = RunBattleSim({"--compare", good, bad.path});
    EXPECT_EQ(run.exit_status, 2) << bad.path;
    EXPECT_EQ(run.out, "") << bad.path;
    EXPECT_EQ(run.err, "battle-sim: --compare " + bad.message + "\n") << bad.path;
  }
}

}  // namespace
}  // namespace battle::sim::test
