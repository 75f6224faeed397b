#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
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

TEST(ProgressLineTest, ShareDoneAndTimeLeft) {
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

TEST(ProgressLineTest, RecordingShowsTheFrameOfItsTotal) {
  const struct {
    std::int64_t frame;
    std::int64_t total;
    bool known;
    std::chrono::steady_clock::duration elapsed;
    const char* line;
  } cases[] = {
      {500, 1406, true, seconds(1), "recording frame 500 of 1406, about 2 s left"},
      {100, 1000, true, seconds(20), "recording frame 100 of 1000, about 3 min 00 s left"},
      {1400, 1400, true, seconds(5), "recording frame 1400 of 1400"},
      {500, 100000, false, seconds(1), "recording frame 500 of at most 100000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RecordingLine(c.frame, c.total, c.known, c.elapsed), c.line);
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

// On a terminal, --games and --notable rewrite one line in place and end it
// when done.
TEST(ProgressLineTest, ManyGamesShowTheLine) {
  for (const char* mode : {"--games", "--notable"}) {
    SCOPED_TRACE(mode);
    const std::string shown = RunOnTerminal({mode, "300", "--jobs", "1"}, 80,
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
}

// Ctrl-C in the middle of a progress line ends that line before the program
// dies of the signal, so that what comes next starts on a line of its own;
// an interrupted recording leaves no file.
TEST(ProgressLineTest, CtrlCEndsTheLine) {
  const std::string cast = ::testing::TempDir() + "progress-ctrl-c-test.cast";
  std::remove(cast.c_str());
  const struct {
    std::vector<std::string> arguments;
    const char* shown_first;
    // What the line says at any moment after that.
    const char* line_says;
  } cases[] = {
      {{"--record", cast, "--seed", "9"}, "recording frame 200 of ", "recording frame "},
      {{"--games", "1000000", "--jobs", "1"}, " games played, ", " games played, "},
      {{"--notable", "1000000", "--jobs", "1"}, " games played, ", " games played, "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    int status = 0;
    const std::string shown = RunOnTerminal(c.arguments, 80, /*quiet_stdout=*/true,
                                            /*keep_returns=*/true, &status, c.shown_first);
    EXPECT_EQ(status, 128 + SIGINT) << shown;
    // The last line is the progress line (and the terminal's echo of ^C),
    // ended: the terminal turns "\n" into "\r\n".
    ASSERT_GE(shown.size(), 2u) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 2), "\r\n") << shown;
    const std::size_t last = shown.rfind('\r', shown.size() - 3);
    ASSERT_NE(last, std::string::npos) << shown;
    EXPECT_EQ(shown.compare(last, 13, "\rbattle-sim: "), 0) << shown.substr(last);
    EXPECT_NE(shown.find(c.line_says, last), std::string::npos) << shown.substr(last);
  }
  EXPECT_FALSE(std::ifstream(cast).good());
}

// On a terminal, --record counts the game's frames first and shows each
// hundredth of the 1406 of seed 7 against that total, then erases the line.
TEST(ProgressLineTest, RecordShowsTheLength) {
  const std::string cast = ::testing::TempDir() + "progress-line-test.cast";
  const std::string shown = RunOnTerminal({"--record", cast, "--seed", "7"}, 80,
                                          /*quiet_stdout=*/true, /*keep_returns=*/true);
  std::remove(cast.c_str());
  EXPECT_NE(shown.find("\rbattle-sim: recording frame 100 of 1406, about "), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("\rbattle-sim: recording frame 1400 of 1406, about "), std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("of at most"), std::string::npos) << shown;
  ASSERT_GE(shown.size(), 4u) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 4), "\r\x1b[K") << shown;
}

}  // namespace
}  // namespace battle::sim::test
