#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/SimRun.h"

namespace battle::sim::test {
namespace {

constexpr std::size_t kFrameLines = 61;
constexpr std::size_t kRows = 30;
constexpr std::size_t kColumns = 80;
constexpr auto kDeadline = std::chrono::seconds(10);
// A game that never ends: the party beats every boss and can no longer lose.
const std::string kEndlessSeed = "9";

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

TEST(TraceTest, FramesOfSixtyOneLines) {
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

TEST(TraceTest, RunEndsWithOneEndFrame) {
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

TEST(TraceTest, GoldenFramesOfAFile) {
  const SimRun run = RunBattleSim({"--trace", "--random-file", kFixtures + "/two_battles.random"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, ReadFile(kFixtures + "/two_battles.golden"));
  // Running dry is told in one line, and only on stderr.
  EXPECT_EQ(SplitLines(run.err).size(), 1u) << run.err;
  EXPECT_NE(run.err.find("random numbers"), std::string::npos) << run.err;
}

TEST(TraceTest, RunningDryStopsAtOnce) {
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

// The numbers of the golden run, one per line.
std::vector<std::string> GoldenNumbers() {
  return SplitLines(ReadFile(kFixtures + "/two_battles.random"));
}

// Writes all of text to fd; false once the reader has gone.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Lines of random numbers, the golden run's over and over, of at least size bytes.
std::string ManyNumbers(std::size_t size) {
  std::string lines;
  for (const std::string& number : GoldenNumbers()) lines += number + "\n";
  std::string text;
  text.reserve(size + lines.size());
  while (text.size() < size) text += lines;
  return text;
}

// Appends up to blocks MiB of random numbers to the file at path, fewer once
// stop is set, without holding more than one block.
void AppendNumbers(const std::string& path, int blocks, const std::atomic<bool>& stop) {
  const std::string block = ManyNumbers(std::size_t{1} << 20);
  std::ofstream file(path, std::ios::binary | std::ios::app);
  for (int written = 0; written < blocks && !stop; ++written) {
    file.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
}

TEST(TraceTest, BadLineStopsWhereReached) {
  // The first 8 numbers give frames 1 and 2; the game's next draw meets line 9.
  const std::vector<std::string> numbers = GoldenNumbers();
  std::string first_eight;
  for (std::size_t line = 0; line < 8; ++line) first_eight += numbers[line] + "\n";
  const ScratchDirectory scratch;
  const std::string path = scratch.Write("bad.random", first_eight + "0.5\n" + numbers[9] + "\n");
  const SimRun run = RunBattleSim({"--trace", "--random-file", path}, {.deadline = kDeadline});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.out, FirstFrames(ReadFile(kFixtures + "/two_battles.golden"), 2));
  EXPECT_EQ(run.err, "battle-sim: " + path +
                         ":9: not a whole number: \"0.5\"; the run stopped after 2 frames\n");
}

TEST(TraceTest, ThroughAPipeTheGoldenFramesComeOutTheSame) {
  // A few bytes at a time, as a slow writer sends them.
  const std::string numbers = ReadFile(kFixtures + "/two_battles.random");
  const auto feed = [&numbers](int fd) {
    for (std::size_t at = 0; at < numbers.size(); at += 5) {
      if (!WriteAll(fd, std::string_view(numbers).substr(at, 5))) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  const SimRun run = RunBattleSim({"--trace", "--random-file", "/dev/stdin"},
                                  {.deadline = kDeadline, .feed_stdin = feed});
  EXPECT_FALSE(run.hung);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, ReadFile(kFixtures + "/two_battles.golden"));
  EXPECT_NE(run.err.find("more than its 14 random numbers"), std::string::npos) << run.err;
}

TEST(TraceTest, FramesReachTheReaderWhileNumbersWait) {
  // The numbers of frames 1 and 2, then nothing until the reader has them:
  // a trace held back for a batch would never come.
  const std::vector<std::string> numbers = GoldenNumbers();
  const std::string golden = ReadFile(kFixtures + "/two_battles.golden");
  const ScratchDirectory scratch;
  const std::string out_path = scratch.Path() + "/trace";
  bool frames_came = false;
  const auto feed = [&](int fd) {
    for (std::size_t line = 0; line < numbers.size(); ++line) {
      if (line == 8) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!frames_came && std::chrono::steady_clock::now() < give_up) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
          frames_came = ReadFile(out_path) == FirstFrames(golden, 2);
        }
      }
      if (!WriteAll(fd, numbers[line] + "\n")) return;
    }
  };
  const SimRun run =
      RunBattleSim({"--trace", "--random-file", "/dev/stdin"},
                   {.deadline = kDeadline, .feed_stdin = feed, .stdout_path = out_path});
  EXPECT_TRUE(frames_came);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(ReadFile(out_path), golden);
}

// How a big or endless random file reaches battle-sim, which must read only
// what the game asks for, stop when the game does, and hold no more memory
// than a short run.
struct StreamedInput {
  const char* name;
  // Sets up the input in scratch and returns the random file to name; a
  // writer left running stops when stop is set.
  std::function<std::string(const ScratchDirectory& scratch, RunOptions& options,
                            std::thread& writer, const std::atomic<bool>& stop)>
      make;
};

TEST(TraceTest, HugeFilesReadAsFarAsNeeded) {
  constexpr int kPauses = 300;
  const std::vector<StreamedInput> inputs = {
      {"an endless pipe",
       [](const ScratchDirectory& /*scratch*/, RunOptions& options, std::thread& /*writer*/,
          const std::atomic<bool>& /*stop*/) {
         options.feed_stdin = [](int fd) {
           const std::string block = ManyNumbers(1 << 16);
           while (WriteAll(fd, block)) {
           }
         };
         return std::string("/dev/stdin");
       }},
      {"a 100 MB file",
       [](const ScratchDirectory& scratch, RunOptions& /*options*/, std::thread& /*writer*/,
          const std::atomic<bool>& /*stop*/) {
         std::string path = scratch.Path() + "/big.random";
         AppendNumbers(path, 100, std::atomic<bool>(false));
         return path;
       }},
      {"a file that keeps growing",
       [](const ScratchDirectory& scratch, RunOptions& /*options*/, std::thread& writer,
          const std::atomic<bool>& stop) {
         std::string path = scratch.Write("growing.random", ManyNumbers(1 << 16));
         // Up to 256 MiB, as fast as it goes, until the run is over.
         writer = std::thread([path, &stop] { AppendNumbers(path, 256, stop); });
         return path;
       }},
  };
  for (const StreamedInput& input : inputs) {
    const ScratchDirectory scratch;
    RunOptions options{.deadline = kDeadline, .address_space_mib = kStreamingAddressSpaceMib};
    std::thread writer;
    std::atomic<bool> stop = false;
    const std::string path = input.make(scratch, options, writer, stop);
    const SimRun run = RunBattleSim(
        {"--trace", "--random-file", path, "--pauses", std::to_string(kPauses)}, options);
    stop = true;
    if (writer.joinable()) writer.join();
    EXPECT_FALSE(run.hung) << input.name;
    EXPECT_EQ(run.exit_status, 0) << input.name << ": " << run.err;
    EXPECT_EQ(run.err, "") << input.name;
    EXPECT_EQ(SplitFrames(run.out).size(), std::size_t{kPauses}) << input.name;
  }
}

struct FailingOutput {
  const char* name;
  RunOptions options;
  int status;
  // The one line on stderr; empty when there is none.
  std::string says;
};

TEST(TraceTest, TheTraceStopsAtTheFirstFailedWrite) {
  const std::vector<FailingOutput> cases = {
      {"a full disk",
       {.deadline = kDeadline, .stdout_path = "/dev/full"},
       1,
       "battle-sim: cannot write the trace to stdout: No space left on device\n"},
      {"a reader gone, SIGPIPE ignored",
       {.deadline = kDeadline, .stdout_reader_gone = true, .sigpipe_ignored = true},
       1,
       "battle-sim: cannot write the trace to stdout: Broken pipe\n"},
      // As the shell expects of a program whose reader has gone.
      {"a reader gone", {.deadline = kDeadline, .stdout_reader_gone = true}, 128 + SIGPIPE, ""},
  };
  for (const FailingOutput& output : cases) {
    const SimRun run = RunBattleSim({"--trace", "--seed", kEndlessSeed}, output.options);
    EXPECT_FALSE(run.hung) << output.name;
    EXPECT_EQ(run.exit_status, output.status) << output.name;
    EXPECT_EQ(run.err, output.says) << output.name;
  }
}

}  // namespace
}  // namespace battle::sim::test
