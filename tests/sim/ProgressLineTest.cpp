#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "sim/ProgressLine.h"
#include "tests/support/SimRun.h"

namespace battle::sim::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

struct Progress {
  std::int64_t finished;
  std::int64_t games;
  std::chrono::steady_clock::duration elapsed;
  std::string line;
};

TEST(ProgressLineTest, ShowsTheShareDoneAndTheTimeLeftAtThePaceSoFar) {
  const std::vector<Progress> cases = {
      {0, 10, seconds(3), "0 of 10 games played, 0%, time left not known yet"},
      {5, 10, seconds(10), "5 of 10 games played, 50%, about 10 s left"},
      {1, 3, seconds(10), "1 of 3 games played, 33%, about 20 s left"},
      // Rounded down: not 100% while a game is left.
      {999, 1000, seconds(999), "999 of 1000 games played, 99%, about 1 s left"},
      {1, 4, milliseconds(1500), "1 of 4 games played, 25%, about 5 s left"},
      {100, 1000, seconds(20), "100 of 1000 games played, 10%, about 3 min 00 s left"},
      {1, 1000, seconds(10), "1 of 1000 games played, 0%, about 2 h 46 min left"},
      {10, 10, seconds(62), "10 of 10 games played, 100%, done in 1 min 02 s"},
  };
  for (const Progress& progress : cases) {
    EXPECT_EQ(ProgressLine(progress.finished, progress.games, progress.elapsed), progress.line);
  }
}

TEST(ProgressLineTest, SpansReadAsSecondsMinutesOrHours) {
  EXPECT_EQ(SpanText(seconds(0)), "0 s");
  EXPECT_EQ(SpanText(seconds(59)), "59 s");
  EXPECT_EQ(SpanText(seconds(60)), "1 min 00 s");
  EXPECT_EQ(SpanText(seconds(3599)), "59 min 59 s");
  EXPECT_EQ(SpanText(seconds(3600)), "1 h 00 min");
  EXPECT_EQ(SpanText(seconds(7 * 3600 + 61)), "7 h 01 min");
}

// On a terminal, --games rewrites one line in place and ends it when done.
TEST(ProgressLineTest, GamesShowTheLineOnATerminalAndEndIt) {
  const std::string shown = RunOnTerminal({"--games", "300", "--jobs", "1"}, 80,
                                          /*quiet_stdout=*/true, /*keep_returns=*/true);
  // Each rewrite starts with "\r"; the terminal turns the final "\n" into "\r\n".
  ASSERT_GE(shown.size(), 2u) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 2), "\r\n") << shown;
  std::vector<std::string> lines;
  std::size_t start = 0;
  while ((start = shown.find("battle-sim: ", start)) != std::string::npos) {
    const std::size_t end = shown.find('\r', start);
    lines.push_back(shown.substr(start, end - start));
    start = end;
  }
  ASSERT_FALSE(lines.empty()) << shown;
  EXPECT_EQ(lines.back().rfind("battle-sim: 300 of 300 games played, 100%, done in ", 0), 0u)
      << lines.back();
  for (const std::string& line : lines) {
    EXPECT_NE(line.find(" of 300 games played, "), std::string::npos) << line;
    EXPECT_NE(line.find("%, "), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace battle::sim::test
