#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimRun.h"

namespace battle::sim::test {
namespace {

constexpr std::size_t kFrameLines = 61;
constexpr std::size_t kRows = 30;
constexpr std::size_t kColumns = 80;

const std::string kFixtures = SIM_FIXTURES_DIR;

struct Frame {
  std::string header;
  std::vector<std::string> text;
  std::vector<std::string> colours;
};

std::vector<Frame> SplitFrames(const std::string& out) {
  const std::vector<std::string> lines = SplitLines(out);
  EXPECT_EQ(lines.size() % kFrameLines, 0u);
  EXPECT_TRUE(out.empty() || out.back() == '\n');
  std::vector<Frame> frames;
  for (std::size_t first = 0; first + kFrameLines <= lines.size(); first += kFrameLines) {
    Frame frame;
    frame.header = lines[first];
    for (std::size_t row = 0; row < kRows; ++row) {
      frame.text.push_back(lines[first + 1 + row]);
      frame.colours.push_back(lines[first + 1 + kRows + row]);
    }
    frames.push_back(frame);
  }
  return frames;
}

// The output's first count frames, as text.
std::string FirstFrames(const std::string& out, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t line = 0; line < count * kFrameLines; ++line) end = out.find('\n', end) + 1;
  return out.substr(0, end);
}

// The colour row of text drawn in one colour: '.' under every blank.
std::string ColoursOf(const std::string& text, char colour) {
  std::string colours;
  for (const char character : text) colours += character == ' ' ? '.' : colour;
  return colours;
}

void ExpectWellFormed(const std::vector<Frame>& frames) {
  for (std::size_t index = 0; index < frames.size(); ++index) {
    const Frame& frame = frames[index];
    const std::string number = std::to_string(index + 1);
    ASSERT_TRUE(frame.header == "frame " + number + " pause" ||
                frame.header == "frame " + number + " end")
        << frame.header;
    for (std::size_t row = 0; row < kRows; ++row) {
      ASSERT_EQ(frame.text[row].size(), kColumns) << "frame " << number << " row " << row + 1;
      ASSERT_EQ(frame.colours[row].size(), kColumns) << "frame " << number << " row " << row + 1;
      for (std::size_t column = 0; column < kColumns; ++column) {
        const char character = frame.text[row][column];
        const char colour = frame.colours[row][column];
        ASSERT_TRUE(character >= ' ' && character <= '~');
        if (character == ' ') {
          ASSERT_EQ(colour, '.') << "frame " << number << " row " << row + 1;
        } else {
          ASSERT_TRUE((colour >= '0' && colour <= '9') || (colour >= 'a' && colour <= 'f'))
              << "frame " << number << " row " << row + 1 << " colour " << colour;
        }
      }
    }
  }
}

TEST(TraceTest, FramesAreSixtyOneLinesOfTheGridAndTheSameSeedGivesTheSameRun) {
  const SimRun run = RunBattleSim({"--trace", "--seed", "7", "--pauses", "60"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<Frame> frames = SplitFrames(run.out);
  ASSERT_EQ(frames.size(), 60u);
  ExpectWellFormed(frames);
  // Every round's screen shows the party, in white.
  EXPECT_EQ(frames[0].text[3].substr(51, 6), "Tavrin");
  EXPECT_EQ(frames[0].colours[3].substr(51, 6), "ffffff");
  EXPECT_EQ(RunBattleSim({"--trace", "--seed", "7", "--pauses", "60"}).out, run.out);
}

TEST(TraceTest, PausesStopsTheRunRightAfterThatManyFrames) {
  const std::string longer = RunBattleSim({"--trace", "--seed", "3", "--pauses", "9"}).out;
  const SimRun run = RunBattleSim({"--trace", "--seed", "3", "--pauses", "4"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, FirstFrames(longer, 4));
}

TEST(TraceTest, AWholeRunEndsWithOneEndFrameShowingTheDefeatAndThePrompt) {
  // Seed 1 plays a game that the party loses at level 40 or more.
  const SimRun run = RunBattleSim({"--trace", "--seed", "1"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<Frame> frames = SplitFrames(run.out);
  ASSERT_GT(frames.size(), 100u);
  ExpectWellFormed(frames);
  for (std::size_t index = 0; index + 1 < frames.size(); ++index) {
    ASSERT_EQ(frames[index].header, "frame " + std::to_string(index + 1) + " pause");
  }
  const Frame& last = frames.back();
  EXPECT_EQ(last.header, "frame " + std::to_string(frames.size()) + " end");
  EXPECT_EQ(last.text[12].substr(19, 19), "You died, you lose!");
  EXPECT_EQ(last.colours[12].substr(19, 19), ColoursOf("You died, you lose!", '6'));
  const std::string prompt = "Press any key to continue" + std::string(55, ' ');
  EXPECT_EQ(last.text[29], prompt);
  EXPECT_EQ(last.colours[29], ColoursOf(prompt, '6'));
}

TEST(TraceTest, GoldenFramesOfAFixedRandomFileUntilItRunsDry) {
  const SimRun run = RunBattleSim({"--trace", "--random-file", kFixtures + "/two_battles.random"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, ReadFile(kFixtures + "/two_battles.golden"));
  // Running dry is told in one line, and only on stderr.
  EXPECT_EQ(SplitLines(run.err).size(), 1u) << run.err;
  EXPECT_NE(run.err.find("random numbers"), std::string::npos) << run.err;
}

TEST(TraceTest, RunningDryStopsAtOnceWithNothingMoreOnStdout) {
  // The first 8 numbers of the golden run: the first battle (frames 1 and
  // 2) and the second battle's encounter roll; its next draw finds nothing.
  const std::vector<std::string> numbers = SplitLines(ReadFile(kFixtures + "/two_battles.random"));
  ASSERT_GE(numbers.size(), 9u);
  std::string first_eight;
  for (std::size_t line = 0; line < 8; ++line) first_eight += numbers[line] + "\n";
  const ScratchDirectory scratch;
  const SimRun run =
      RunBattleSim({"--trace", "--random-file", scratch.Write("eight.random", first_eight)});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, FirstFrames(ReadFile(kFixtures + "/two_battles.golden"), 2));
  EXPECT_EQ(SplitLines(run.err).size(), 1u) << run.err;
}

}  // namespace
}  // namespace battle::sim::test
