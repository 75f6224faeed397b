// battle-sim --games --records: one line per game, in game order whatever
// the threads, that adds up to the report, and never a partial or
// overwritten file.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "play/GameOutcome.h"
#include "sim/GameRecords.h"
#include "sim/ManyGames.h"
#include "tests/support/SimRun.h"

namespace battle::sim::test {
namespace {

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream stream(line);
  for (std::string field; std::getline(stream, field, ',');) fields.push_back(field);
  return fields;
}

// The rows of a CSV file, each a map from its header's names.
std::vector<std::map<std::string, std::string>> ReadCsv(const std::string& path) {
  const std::vector<std::string> lines = SplitLines(ReadFile(path));
  std::vector<std::map<std::string, std::string>> rows;
  if (lines.empty()) return rows;
  const std::vector<std::string> header = Fields(lines[0]);
  for (std::size_t line = 1; line < lines.size(); ++line) {
    const std::vector<std::string> fields = Fields(lines[line]);
    EXPECT_EQ(fields.size(), header.size()) << lines[line];
    std::map<std::string, std::string> row;
    for (std::size_t i = 0; i < std::min(fields.size(), header.size()); ++i) {
      row[header[i]] = fields[i];
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string BossColumn(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return c == ' ' ? '_' : static_cast<char>(std::tolower(c)); });
  return name;
}

// The rows, summed up by the test, give the figures of the JSON report of
// the same run; the seeds are those the games were played from.
TEST(GameRecordsTest, TheRowsAddUpToTheReport) {
  const ScratchDirectory folder;
  const std::string path = folder.Path() + "/games.csv";
  const SimRun run =
      RunBattleSim({"--games", "600", "--seed", "3", "--jobs", "4", "--json", "--records", path});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const nlohmann::json report = nlohmann::json::parse(run.out);
  const auto rows = ReadCsv(path);
  ASSERT_EQ(rows.size(), 600u);

  std::int64_t ended = 0;
  std::int64_t endless = 0;
  std::int64_t battles = 0;
  std::int64_t defeats = 0;
  std::map<std::int64_t, std::int64_t> levels;
  std::map<std::int64_t, std::int64_t> battles_of_ended;
  std::map<std::string, std::int64_t> flags;
  for (std::size_t game = 0; game < rows.size(); ++game) {
    const auto& row = rows[game];
    ASSERT_EQ(row.at("game"), std::to_string(game));
    ASSERT_EQ(row.at("seed"), std::to_string(play::GameSeed(3, game)));
    battles += std::stoll(row.at("battles"));
    defeats += std::stoll(row.at("defeats_below_40"));
    endless += row.at("end") == "endless" ? 1 : 0;
    if (row.at("end") == "ended") {
      ++ended;
      ++levels[std::stoll(row.at("level"))];
      ++battles_of_ended[std::stoll(row.at("battles"))];
    } else {
      EXPECT_EQ(row.at("end"), "endless");
    }
    for (const auto& [column, value] : row) {
      if (column.rfind("met_", 0) == 0 || column.rfind("beaten_", 0) == 0) {
        ASSERT_TRUE(value == "0" || value == "1") << column << " " << value;
        flags[column] += value == "1" ? 1 : 0;
      }
    }
  }
  EXPECT_EQ(ended, report["ended"]);
  EXPECT_EQ(endless, report["can_no_longer_end"]);
  EXPECT_EQ(battles, report["total_battles"]);
  EXPECT_DOUBLE_EQ(static_cast<double>(defeats) / 600,
                   report["defeats_below_level_40_per_game"].get<double>());
  std::map<std::int64_t, std::int64_t> reported_levels;
  for (const auto& pair : report["distributions"]["final_level"])
    reported_levels[pair[0]] = pair[1];
  EXPECT_EQ(levels, reported_levels);
  std::map<std::int64_t, std::int64_t> reported_battles;
  for (const auto& pair : report["distributions"]["battles"]) reported_battles[pair[0]] = pair[1];
  EXPECT_EQ(battles_of_ended, reported_battles);
  ASSERT_EQ(flags.size(), 16u);
  for (const auto& boss : report["bosses"]) {
    const std::string column = BossColumn(boss["name"]);
    EXPECT_EQ(flags["met_" + column], boss["met_games"]) << column;
    EXPECT_EQ(flags["beaten_" + column], boss["beaten_games"]) << column;
  }
}

// The same lines for one thread as for eight, in both formats, and the two
// formats say the same of each game.
TEST(GameRecordsTest, TheSameLinesForAnyNumberOfThreads) {
  const ScratchDirectory folder;
  std::map<std::string, std::string> written;
  for (const std::string format : {"csv", "jsonl"}) {
    for (const std::string jobs : {"1", "8"}) {
      std::string path = folder.Path();
      path += "/games-" + jobs;
      path += "." + format;
      const SimRun run = RunBattleSim({"--games", "400", "--seed", "11", "--jobs", jobs,
                                       "--max-battles", "200", "--records", path});
      ASSERT_EQ(run.exit_status, 0) << run.err;
      written[format + jobs] = ReadFile(path);
    }
    EXPECT_EQ(written[format + "1"], written[format + "8"]) << format;
  }
  const auto rows = ReadCsv(folder.Path() + "/games-1.csv");
  const std::vector<std::string> lines = SplitLines(written["jsonl1"]);
  ASSERT_EQ(lines.size(), rows.size());
  ASSERT_EQ(rows.size(), 400u);
  std::int64_t at_limit = 0;
  for (std::size_t game = 0; game < rows.size(); ++game) {
    const nlohmann::json line = nlohmann::json::parse(lines[game]);
    ASSERT_EQ(line.size(), rows[game].size()) << lines[game];
    for (const auto& [column, value] : rows[game]) {
      const nlohmann::json& field = line.at(column);
      const std::string text = field.is_string()    ? field.get<std::string>()
                               : field.is_boolean() ? (field.get<bool>() ? "1" : "0")
                                                    : field.dump();
      EXPECT_EQ(text, value) << "game " << game << " " << column;
    }
    // Two hundred battles are too few to end a game.
    EXPECT_EQ(rows[game].at("end"), "battle_limit");
    at_limit += rows[game].at("battles") == "200" ? 1 : 0;
  }
  EXPECT_EQ(at_limit, 400);
}

std::string Written(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

// Threads that hand games over far out of order, through a window of three:
// those too far ahead wait, none is lost or written twice, and the lines come
// out as one thread writes them.
TEST(GameRecordsTest, AWindowOfAFewGamesKeepsTheOrder) {
  constexpr std::int64_t kGames = 300;
  std::vector<play::GameOutcome> outcomes(kGames);
  for (std::int64_t game = 0; game < kGames; ++game) {
    outcomes[static_cast<std::size_t>(game)].battles = game * 7 % 13;
    outcomes[static_cast<std::size_t>(game)].fought[game % 8] = true;
  }
  std::FILE* in_order = std::tmpfile();
  ASSERT_NE(in_order, nullptr);
  RecordsWriter one(in_order, RecordsFormat::kCsv, 5, 1);
  one.Begin();
  for (std::int64_t game = 0; game < kGames; ++game) {
    one.Finished(game, outcomes[static_cast<std::size_t>(game)]);
  }
  std::FILE* threaded = std::tmpfile();
  ASSERT_NE(threaded, nullptr);
  RecordsWriter many(threaded, RecordsFormat::kCsv, 5, 3);
  many.Begin();
  PlayOnThreads(kGames, 6, [&](int worker, std::int64_t game) {
    // Some games take much longer than others.
    if ((game + worker) % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
    many.Finished(game, outcomes[static_cast<std::size_t>(game)]);
  });
  const std::string expected = Written(in_order);
  EXPECT_EQ(SplitLines(expected).size(), static_cast<std::size_t>(kGames) + 1);
  EXPECT_EQ(Written(threaded), expected);
}

// A records file that would overwrite one, or whose name says no format, is
// refused before any game is played, with one line and status 2; the file
// already there keeps what it had.
TEST(GameRecordsTest, RefusesABadOrExistingFile) {
  const ScratchDirectory folder;
  const std::string kept = folder.Write("kept.csv", "mine\n");
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"--games", "5", "--records", kept},
       "battle-sim: --records \"" + kept +
           "\": the file exists, and battle-sim does not overwrite it\n"},
      {{"--games", "5", "--records", folder.Path() + "/games.txt"},
       "battle-sim: --records \"" + folder.Path() +
           "/games.txt\": the name must end in .csv or .jsonl\n"},
      {{"--games", "5", "--records", folder.Path() + "/.csv"},
       "battle-sim: --records \"" + folder.Path() +
           "/.csv\": the name must end in .csv or .jsonl\n"},
      {{"--games", "5", "--records"}, "battle-sim: --records needs a value FILE\n"},
      {{"--trace", "--seed", "1", "--records", folder.Path() + "/games.csv"},
       "battle-sim: --records goes with --games, not --trace\n"},
  };
  for (const auto& c : cases) {
    const SimRun run = RunBattleSim(c.arguments);
    EXPECT_EQ(run.exit_status, 2) << c.error;
    EXPECT_EQ(run.err, c.error);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(ReadFile(kept), "mine\n");
  EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"kept.csv"});
}

// A write that fails (a file size cap stands in for a full disk; a folder
// that is not there) ends with one line and status 1, no report, and
// nothing left under the name or beside it.
TEST(GameRecordsTest, AFailedWriteLeavesNothing) {
  const ScratchDirectory folder;
  const struct {
    std::string path;
    RunOptions options;
    std::string reason;
  } cases[] = {
      {folder.Path() + "/games.jsonl", {.file_size_kib = 16}, "cannot write: File too large"},
      {folder.Path() + "/missing/games.csv", {}, "cannot create a file beside it"},
  };
  for (const auto& c : cases) {
    const SimRun run =
        RunBattleSim({"--games", "400", "--jobs", "4", "--records", c.path}, c.options);
    EXPECT_EQ(run.exit_status, 1) << c.path;
    EXPECT_EQ(run.out, "") << c.path;
    EXPECT_EQ(SplitLines(run.err).size(), 1u) << run.err;
    EXPECT_EQ(run.err.rfind("battle-sim: --records: " + c.path + ": " + c.reason, 0), 0u)
        << run.err;
    EXPECT_TRUE(FilesIn(folder.Path()).empty()) << c.path;
  }
}

}  // namespace
}  // namespace battle::sim::test
