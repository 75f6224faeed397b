// battle-sim --lines as a screen reader's pipe takes it: the same lines as the
// battle log of the same game, nothing but text and newlines, and the end of
// the game, of stdin or of its reader all end it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/SimRun.h"

namespace battle::sim::test {
namespace {

constexpr const char* kPrompt = "Press any key to continue\n";

struct Game {
  std::vector<std::string> source;
  // The game reaches its closing prompt (rather than the random file's end).
  bool ends;
};

TEST(Lines, AreTheBattleLogsLines) {
  const std::string random_file = std::string(SIM_FIXTURES_DIR) + "/two_battles.random";
  const std::vector<Game> games = {
      {{"--seed", "7"}, true},
      {{"--seed", "123"}, true},
      {{"--random-file", random_file}, false},
  };
  for (const Game& game : games) {
    std::vector<std::string> record = {"--record", "-", "--format", "txt"};
    record.insert(record.end(), game.source.begin(), game.source.end());
    const SimRun log = RunBattleSim(record);
    ASSERT_EQ(log.exit_status, 0) << log.err;
    // Without the log's first line, the game and the program.
    const std::string logged = log.out.substr(log.out.find('\n') + 1);
    ASSERT_NE(logged.find("got hurt"), std::string::npos) << log.out;

    std::vector<std::string> lines = {"--lines", "--pause-ms", "0"};
    lines.insert(lines.end(), game.source.begin(), game.source.end());
    // stdin is /dev/null: its end is no reason to stop, and no key ends a
    // pause.
    const SimRun run = RunBattleSim(lines, {std::chrono::seconds(20)});
    ASSERT_FALSE(run.hung) << game.source.back();
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out, game.ends ? logged + kPrompt : logged) << game.source.back();
    // A random file that ran dry says so, as --terminal does; else nothing.
    EXPECT_EQ(SplitLines(run.err).size(), game.ends ? 0U : 1U) << run.err;
    for (const char byte : run.out) {
      ASSERT_TRUE(byte == '\n' || (byte >= ' ' && byte <= '~')) << static_cast<int>(byte);
    }
  }
}

TEST(Lines, StopAtTheFirstFailedWrite) {
  const std::vector<std::string> lines = {"--lines", "--seed", "7", "--pause-ms", "0"};
  // A reader that has gone: SIGPIPE, as for any program in a pipe.
  RunOptions gone{std::chrono::seconds(20)};
  gone.stdout_reader_gone = true;
  const SimRun closed = RunBattleSim(lines, gone);
  ASSERT_FALSE(closed.hung);
  EXPECT_EQ(closed.exit_status, 128 + 13) << closed.err;
  // A full disk, or SIGPIPE ignored: one line and status 1.
  for (const bool sigpipe_ignored : {false, true}) {
    RunOptions full{std::chrono::seconds(20)};
    full.stdout_path = "/dev/full";
    full.sigpipe_ignored = sigpipe_ignored;
    const SimRun run = RunBattleSim(lines, full);
    ASSERT_FALSE(run.hung);
    EXPECT_EQ(run.exit_status, 1) << run.err;
    EXPECT_EQ(SplitLines(run.err).size(), 1U) << run.err;
    EXPECT_NE(run.err.find("cannot write to stdout"), std::string::npos) << run.err;
  }
  RunOptions ignored = gone;
  ignored.sigpipe_ignored = true;
  const SimRun run = RunBattleSim(lines, ignored);
  EXPECT_EQ(run.exit_status, 1) << run.err;
  EXPECT_NE(run.err.find("cannot write to stdout"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace battle::sim::test
