// battle-sim --first-game and --merge as a user with several machines uses
// them: a run split into shards and merged gives the very bytes of the run,
// in any order and as a merge of merges; shards that do not make up one run
// are refused; a shard's records are the run's lines.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/SimRun.h"

namespace battle::sim::test {
namespace {

std::string Games(std::int64_t games, std::int64_t first, std::uint64_t seed = 0,
                  const std::vector<std::string>& more = {"--json"}) {
  std::vector<std::string> arguments = {"--games",      std::to_string(games),
                                        "--first-game", std::to_string(first),
                                        "--seed",       std::to_string(seed)};
  arguments.insert(arguments.end(), more.begin(), more.end());
  const SimRun run = RunBattleSim(arguments);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  return run.out;
}

SimRun Merge(const std::vector<std::string>& files, bool json = true) {
  std::vector<std::string> arguments = {"--merge"};
  arguments.insert(arguments.end(), files.begin(), files.end());
  if (json) arguments.emplace_back("--json");
  return RunBattleSim(arguments);
}

TEST(MergeTest, ShardsMergeToTheBytesOfTheWholeRun) {
  const ScratchDirectory files;
  const SimRun whole = RunBattleSim({"--games", "10000", "--json"});
  ASSERT_EQ(whole.exit_status, 0) << whole.err;
  std::vector<std::string> shards;
  shards.reserve(4);
  for (int shard = 0; shard < 4; ++shard) {
    shards.push_back(
        files.Write("shard" + std::to_string(shard) + ".json", Games(2500, 2500 * shard)));
  }
  // In any order on the line, as a shell's glob or a batch runner lists them.
  const SimRun merged = Merge({shards[2], shards[0], shards[3], shards[1]});
  ASSERT_EQ(merged.exit_status, 0) << merged.err;
  EXPECT_EQ(merged.err, "");
  EXPECT_EQ(merged.out, whole.out);
  // Merges merge again, and the report as a person reads it is the run's too.
  const std::string front = files.Write("front.json", Merge({shards[0], shards[1]}).out);
  const std::string back = files.Write("back.json", Merge({shards[2], shards[3]}).out);
  EXPECT_EQ(Merge({back, front}).out, whole.out);
  const SimRun text = Merge({front, back}, false);
  EXPECT_EQ(text.out, RunBattleSim({"--games", "10000"}).out);
  // A shard that is a single game, and one of a single file.
  const std::string small = Games(300, 0);
  const SimRun uneven =
      Merge({files.Write("a.json", Games(1, 0)), files.Write("b.json", Games(170, 1)),
             files.Write("c.json", Games(129, 171))});
  EXPECT_EQ(uneven.out, small);
  EXPECT_EQ(Merge({files.Write("all.json", small)}).out, small);

  // A shard's report names its games; a merge of shards from game 5000 on is
  // that run.
  const nlohmann::json later = nlohmann::json::parse(Merge({shards[3], shards[2]}).out);
  EXPECT_EQ(later["first_game"], 5000);
  EXPECT_EQ(later["games"], 5000);
  EXPECT_NE(Games(2500, 7500, 0, {}).find("2500 games from seed 0 (games 7500 to 9999), at most"),
            std::string::npos);
}

struct BadMerge {
  std::vector<std::string> files;
  // stderr without "battle-sim: --merge: " and the newline.
  std::string message;
};

TEST(MergeTest, ShardsThatDoNotMakeOneRunAreRefused) {
  const ScratchDirectory files;
  const std::string& dir = files.Path();
  const std::string a = files.Write("a.json", Games(20, 0));
  const std::string b = files.Write("b.json", Games(20, 20));
  const std::string c = files.Write("c.json", Games(20, 40));
  const std::string a_text = ReadFile(a);
  const auto changed = [&](const std::string& name, auto change) {
    nlohmann::json run = nlohmann::json::parse(a_text);
    change(run);
    return files.Write(name, run.dump());
  };
  const std::string other_commit =
      changed("commit.json", [](nlohmann::json& run) { run["version"]["commit"] = "0123abc"; });
  const std::string tampered = changed("tampered.json", [](nlohmann::json& run) {
    run["bosses"][2]["beaten_games"] = run["bosses"][2]["beaten_games"].get<int>() - 1;
    run["bosses"][2]["beaten_when_met"]["count"] =
        run["bosses"][2]["beaten_when_met"]["count"].get<int>() - 1;
  });
  const std::string old = changed(
      "old.json", [](nlohmann::json& run) { run["distributions"].erase("game_time_seconds"); });
  const std::string unfit = changed("unfit.json", [](nlohmann::json& run) {
    run["distributions"]["battles"][0][1] = run["distributions"]["battles"][0][1].get<int>() + 1;
  });
  const std::string not_ours = "not an unchanged output of --games --json";
  const std::vector<BadMerge> cases = {
      {{a, c}, "no file holds games 20 to 39 (between " + a + " and " + c + ")"},
      {{b, files.Write("a-b.json", Games(30, 0))},
       dir + "/a-b.json and " + b + " both hold games 20 to 29"},
      {{files.Write("inside.json", Games(5, 22)), b},
       b + " and " + dir + "/inside.json both hold games 22 to 26"},
      {{a, b, a}, a + " and " + a + " both hold games 0 to 19"},
      {{a, files.Write("seed.json", Games(20, 20, 1))},
       a + " and " + dir + "/seed.json are of different seeds (0 and 1)"},
      {{a, files.Write("limit.json", Games(20, 20, 0, {"--json", "--max-battles", "500"}))},
       a + " and " + dir + "/limit.json stop games at different --max-battles (1000000 and 500)"},
      {{a, other_commit},
       a + " and " + other_commit + " were played by different builds (battle-sim " +
           BATTLE_VERSION + " commit " +
           nlohmann::json::parse(a_text)["version"]["commit"].get<std::string>() + " and " +
           "battle-sim " + BATTLE_VERSION + " commit 0123abc), whose rules may differ"},
      {{tampered}, tampered + ": its figures are not the ones its counts give (" + not_ours + ")"},
      {{unfit}, unfit + ": its counts do not fit together (" + not_ours + ")"},
      {{old}, old + ": not the JSON of --games --json (no \"game_time_seconds\")"},
      {{a, dir + "/missing.json"}, dir + "/missing.json: No such file or directory"},
      {{files.Write("text.json", "games: 3\n")}, dir + "/text.json: not JSON"},
  };
  for (const BadMerge& bad : cases) {
    const SimRun run = Merge(bad.files);
    EXPECT_EQ(run.exit_status, 2) << bad.message;
    EXPECT_EQ(run.out, "") << bad.message;
    EXPECT_EQ(run.err, "battle-sim: --merge: " + bad.message + "\n");
  }
}

// The page of --report: the same for a run and for its shards merged, but
// for the line that made it and when; written whole under its name, and an
// existing one replaced only with --overwrite.
TEST(MergeTest, TheReportPageOfARunAndOfItsMerge) {
  const ScratchDirectory files;
  const std::string& dir = files.Path();
  const std::string page = dir + "/run.html";
  const SimRun run = RunBattleSim({"--games", "200", "--json", "--report", page});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const std::string a = files.Write("a.json", Games(80, 0));
  const std::string b = files.Write("b.json", Games(120, 80));
  const std::string merged = dir + "/merged.html";
  const SimRun merge = Merge({b, a, "--report", merged});
  ASSERT_EQ(merge.exit_status, 0) << merge.err;
  EXPECT_EQ(merge.out, run.out);
  const auto body = [](const std::string& html) { return html.substr(0, html.find("<footer>")); };
  const std::string html = ReadFile(page);
  EXPECT_EQ(body(ReadFile(merged)), body(html));
  EXPECT_NE(html.find("<h1>Balance of 200 games from seed 0</h1>"), std::string::npos);
  EXPECT_NE(html.find("--games 200 --json --report " + page + "</code>"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.rfind("</html>\n"), html.size() - 8);

  // An existing page stays as it was, before any game is played.
  const SimRun again = RunBattleSim({"--games", "1000000", "--report", page});
  EXPECT_EQ(again.exit_status, 2);
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(again.err,
            "battle-sim: --report: " + page + " exists; give --overwrite to replace it\n");
  EXPECT_EQ(ReadFile(page), html);
  const SimRun replaced = Merge({a, "--report", page, "--overwrite"}, false);
  EXPECT_EQ(replaced.exit_status, 0) << replaced.err;
  EXPECT_NE(ReadFile(page).find("<h1>Balance of 80 games from seed 0</h1>"), std::string::npos);
  // A page that cannot be written is no page at all.
  const SimRun nowhere = RunBattleSim({"--games", "2", "--report", dir + "/none/r.html"});
  EXPECT_EQ(nowhere.exit_status, 1);
  EXPECT_EQ(nowhere.out, "");
}

// A shard's records are the lines of those games in the run's records: the
// same numbers and seeds, so that any game of any shard replays.
TEST(MergeTest, AShardsRecordsNumberItsGames) {
  const ScratchDirectory files;
  const std::string shard = files.Path() + "/shard.jsonl";
  const std::string whole_jsonl = files.Path() + "/whole.jsonl";
  ASSERT_EQ(RunBattleSim({"--games", "12", "--seed", "4", "--records", whole_jsonl}).exit_status,
            0);
  Games(5, 7, 4, {"--records", shard});
  const std::vector<std::string> run_lines = SplitLines(ReadFile(whole_jsonl));
  const std::vector<std::string> shard_lines = SplitLines(ReadFile(shard));
  ASSERT_EQ(run_lines.size(), 12U);
  EXPECT_EQ(shard_lines, std::vector<std::string>(run_lines.begin() + 7, run_lines.end()));
  EXPECT_EQ(nlohmann::json::parse(shard_lines.front())["game"], 7);
}

}  // namespace
}  // namespace battle::sim::test
