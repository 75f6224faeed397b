// battle-sim --record run as a user runs it, its recordings read back and
// held against the frames battle-sim --trace prints for the same game.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/VgaPalette.h"
#include "screen/OpponentNames.h"
#include "tests/support/SimRun.h"

namespace battle::sim::test {
namespace {

constexpr std::size_t kRows = 30;
constexpr int kSeed = 7;

struct Frame {
  std::int64_t number = 0;
  std::vector<std::string> text;
};

std::string Trim(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  return text;
}

std::vector<Frame> Trace(int seed) {
  const SimRun run = RunBattleSim({"--trace", "--seed", std::to_string(seed)});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  const std::vector<std::string> lines = SplitLines(run.out);
  std::vector<Frame> frames;
  for (std::size_t first = 0; first + 61 <= lines.size(); first += 61) {
    Frame frame;
    frame.number = static_cast<std::int64_t>(frames.size()) + 1;
    frame.text.assign(lines.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                      lines.begin() + static_cast<std::ptrdiff_t>(first + 1 + kRows));
    frames.push_back(frame);
  }
  return frames;
}

const std::vector<Frame>& TraceOfSeed() {
  static const std::vector<Frame> frames = Trace(kSeed);
  return frames;
}

// What a person would look for in the frames, read off the screen alone: the
// first frame of each boss, of each level, and every frame with a defeat (a
// party that lost is not healed, so it may lose battle after battle, one
// frame each) or the last boss's defeat.
std::vector<std::pair<std::int64_t, std::string>> ExpectedMarkers(
    const std::vector<Frame>& frames) {
  std::vector<std::pair<std::int64_t, std::string>> markers;
  std::set<std::string> bosses;
  std::string level = "1";
  for (const Frame& frame : frames) {
    const std::string opponent = Trim(frame.text[6].substr(0, 50));
    // Every name but the ordinary opponent's is a boss's.
    const bool boss = std::find(kOpponentNames.begin() + 1, kOpponentNames.end(), opponent) !=
                      kOpponentNames.end();
    if (boss && bosses.insert(opponent).second) {
      markers.emplace_back(frame.number, opponent + " appears");
    }
    const std::string shown_level = Trim(frame.text[3].substr(64));  // "Lvl N"
    if (shown_level.rfind("Lvl ", 0) == 0 && shown_level.substr(4) != level) {
      level = shown_level.substr(4);
      markers.emplace_back(frame.number, "Level " + level);
    }
    const std::string result = Trim(frame.text[12].substr(19, 30));
    if (result == "You died, you lose!")
      markers.emplace_back(frame.number, "Defeat at level " + level);
    if (result == "You WIN!!!!!!!!!!!1!" && opponent == "Prime Evils") {
      markers.emplace_back(frame.number, "Prime Evils beaten");
    }
  }
  return markers;
}

TEST(CastRecording, FollowsTheTrace) {
  const std::vector<Frame>& frames = TraceOfSeed();
  ASSERT_GT(frames.size(), 1000U);
  const SimRun run = RunBattleSim({"--record", "-", "--format", "cast", "--seed", "7"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const std::vector<std::string> lines = SplitLines(run.out);
  ASSERT_FALSE(lines.empty());

  const nlohmann::json header = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(header.at("version"), 2);
  EXPECT_EQ(header.at("width"), 80);
  EXPECT_EQ(header.at("height"), 30);
  EXPECT_NE(header.at("title").get<std::string>().find("seed 7"), std::string::npos);
  // The theme's palette is the window's, in the terminal's colour order.
  const std::string palette = header.at("theme").at("palette");
  EXPECT_EQ(palette.size(), 16U * 8 - 1);
  for (int attribute = 0; attribute < 16; ++attribute) {
    const int number =
        ((attribute & 1) << 2) | (attribute & 2) | ((attribute & 4) >> 2) | (attribute & 8);
    char hex[8];
    const RgbColor& color = kVgaPalette[static_cast<std::size_t>(attribute)];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", color.red, color.green, color.blue);
    EXPECT_EQ(palette.substr(static_cast<std::size_t>(number) * 8, 7), hex) << attribute;
  }

  double last_time = 0;
  std::int64_t outputs = 0;
  std::vector<std::pair<std::int64_t, std::string>> markers;
  for (std::size_t index = 1; index < lines.size(); ++index) {
    nlohmann::json event;
    ASSERT_NO_THROW(event = nlohmann::json::parse(lines[index])) << lines[index];
    ASSERT_TRUE(event.is_array() && event.size() == 3) << lines[index];
    const double time = event[0];
    EXPECT_GE(time, last_time) << lines[index];
    last_time = time;
    if (event[1] == "o") {
      ++outputs;
      // One frame a second of the game's time.
      EXPECT_DOUBLE_EQ(time, static_cast<double>(outputs - 1)) << lines[index];
    } else {
      ASSERT_EQ(event[1], "m") << lines[index];
      markers.emplace_back(static_cast<std::int64_t>(time) + 1, event[2]);
    }
  }
  EXPECT_EQ(outputs, static_cast<std::int64_t>(frames.size()));
  auto expected = ExpectedMarkers(frames);
  expected.emplace_back(static_cast<std::int64_t>(frames.size()), "The end");
  EXPECT_EQ(markers, expected);
}

TEST(CastRecording, ClipStartsAtZero) {
  const SimRun run = RunBattleSim({"--record", "-", "--format", "cast", "--seed", "7", "--from",
                                   "170", "--to", "190", "--pause-ms", "250"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const std::vector<std::string> lines = SplitLines(run.out);
  std::vector<double> times;
  std::vector<std::string> markers;
  for (std::size_t index = 1; index < lines.size(); ++index) {
    const nlohmann::json event = nlohmann::json::parse(lines[index]);
    if (event[1] == "o") times.push_back(event[0]);
    if (event[1] == "m") markers.push_back(event[2]);
  }
  ASSERT_EQ(times.size(), 21U);
  EXPECT_DOUBLE_EQ(times.front(), 0.0);
  EXPECT_DOUBLE_EQ(times.back(), 5.0);
  // Sorceress Yolva comes at frame 178; the clip does not reach the game's end.
  EXPECT_EQ(markers, (std::vector<std::string>{"Sorceress Yolva appears", "End of recording"}));
}

// Seed 9 beats the Prime Evils at frame 1534 and then never ends.
TEST(CastRecording, EndlessStopsAtTheBound) {
  for (const auto& [arguments, frames] : std::vector<std::pair<std::vector<std::string>, int>>{
           {{}, 100'000}, {{"--to", "100050"}, 100'050}}) {
    std::vector<std::string> command = {"--record", "-", "--format", "cast", "--seed", "9"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const SimRun run = RunBattleSim(command);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const std::vector<std::string> lines = SplitLines(run.out);
    const auto outputs = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.find(",\"o\",") != std::string::npos;
    });
    EXPECT_EQ(outputs, frames);
    EXPECT_EQ(lines.back(), "[" + std::to_string(frames - 1) + ".0,\"m\",\"End of recording\"]");
    EXPECT_NE(run.out.find("[1533.0,\"m\",\"Prime Evils beaten\"]"), std::string::npos);
  }
}

TEST(BattleLog, LinesAreMessageLines) {
  const std::vector<Frame>& frames = TraceOfSeed();
  const SimRun run = RunBattleSim({"--record", "-", "--format", "txt", "--seed", "7"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::multimap<std::int64_t, std::string> logged;
  for (const std::string& line : SplitLines(run.out)) {
    // "frame N  level L  OPPONENT  TEXT"
    std::int64_t number = 0;
    int level = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "frame %ld  level %d", &number, &level), 2) << line;
    ASSERT_GE(number, 1);
    ASSERT_LE(number, static_cast<std::int64_t>(frames.size()));
    const Frame& frame = frames[static_cast<std::size_t>(number - 1)];
    const std::string opponent = Trim(frame.text[6].substr(0, 50));
    const std::string prefix = "frame " + std::to_string(number) + "  level " +
                               std::to_string(level) + "  " + opponent + "  ";
    ASSERT_EQ(line.rfind(prefix, 0), 0U) << line;
    EXPECT_NE(frame.text[3].find("Lvl " + std::to_string(level) + " "), std::string::npos) << line;
    logged.emplace(number, line.substr(prefix.size()));
  }
  // In order, and every message row that changed from one frame to the next
  // is there.
  std::int64_t checked = 0;
  for (std::size_t index = 0; index < frames.size(); ++index) {
    const auto [first, last] = logged.equal_range(frames[index].number);
    std::vector<std::string> shown;
    for (std::size_t row = 19; row <= 22; ++row) {
      const std::string text = Trim(frames[index].text[row].substr(0, 69));
      if (!text.empty()) shown.push_back(frames[index].text[row].substr(0, 69));
    }
    std::vector<std::string> lines;
    for (auto it = first; it != last; ++it) lines.push_back(it->second);
    for (std::size_t row = 19; row <= 22; ++row) {
      std::string text = frames[index].text[row].substr(0, 69);
      text.erase(text.find_last_not_of(' ') + 1);
      const bool changed = index == 0 || frames[index - 1].text[row].substr(0, 69) !=
                                             frames[index].text[row].substr(0, 69);
      if (!text.empty() && changed) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), text), lines.end())
            << "frame " << frames[index].number << " row " << row + 1 << ": " << text;
        ++checked;
      }
    }
    for (const std::string& line : lines) {
      bool on_screen = false;
      for (const std::string& row : shown) on_screen |= Trim(row) == Trim(line);
      EXPECT_TRUE(on_screen) << "frame " << frames[index].number << ": " << line;
    }
  }
  EXPECT_GT(checked, 900);
}

// A command line that must be refused, and the status it must end with.
struct BadOutput {
  const char* what;
  std::vector<std::string> arguments;
  int status;
};

TEST(RecordErrors, BadOutputGetsOneLineAndLeavesNoFile) {
  const ScratchDirectory scratch;
  const std::string& dir = scratch.Path();
  std::filesystem::create_directory(dir + "/folder");
  const std::vector<BadOutput> cases = {
      {"unknown extension", {"--record", dir + "/game.mp4", "--seed", "1"}, 2},
      {"no extension", {"--record", dir + "/game", "--seed", "1"}, 2},
      {"a folder", {"--record", dir + "/folder", "--format", "cast", "--seed", "1"}, 2},
      {"stdout without --format", {"--record", "-", "--seed", "1"}, 2},
      {"format against the name",
       {"--record", dir + "/g.gif", "--format", "txt", "--seed", "1"},
       2},
      {"no seed", {"--record", dir + "/g.cast"}, 2},
      {"--from after the end", {"--record", dir + "/g.cast", "--seed", "7", "--from", "5000"}, 2},
      {"--to before --from",
       {"--record", dir + "/g.cast", "--seed", "7", "--from", "9", "--to", "3"},
       2},
      {"--from alone", {"--trace", "--seed", "7", "--from", "3"}, 2},
      {"with --trace", {"--record", dir + "/g.cast", "--trace", "--seed", "7"}, 2},
      {"a folder that is not there", {"--record", dir + "/none/g.cast", "--seed", "1"}, 1},
  };
  for (const BadOutput& bad : cases) {
    const SimRun run = RunBattleSim(bad.arguments);
    EXPECT_EQ(run.exit_status, bad.status) << bad.what << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << bad.what << ": " << run.err;
    EXPECT_EQ(run.err.rfind("battle-sim: ", 0), 0U) << bad.what << ": " << run.err;
    EXPECT_TRUE(run.out.empty()) << bad.what;
  }
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    left.push_back(entry.path().filename());
  }
  EXPECT_EQ(left, std::vector<std::string>{"folder"});
  EXPECT_TRUE(std::filesystem::is_empty(dir + "/folder"));
}

TEST(RecordErrors, AFullDiskFailsWithStatusOne) {
  // A recording to stdout on a full device.
  for (const char* format : {"cast", "gif", "txt"}) {
    const std::string command = std::string(BATTLE_SIM_PATH) + " --record - --format " + format +
                                " --seed 7 >/dev/full 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << format;
    EXPECT_EQ(WEXITSTATUS(status), 1) << format;
  }
}

TEST(RecordFiles, CompleteFileReplacesOld) {
  const ScratchDirectory scratch;
  const std::string path = scratch.Write("game.txt", "an older log\n");
  const SimRun run = RunBattleSim({"--record", path, "--seed", "7", "--to", "50"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_TRUE(run.err.empty()) << run.err;  // no progress line off a terminal
  const SimRun same =
      RunBattleSim({"--record", "-", "--format", "txt", "--seed", "7", "--to", "50"});
  EXPECT_EQ(ReadFile(path), same.out);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch.Path())) {
    ++files;
  }
  EXPECT_EQ(files, 1U);
}

}  // namespace
}  // namespace battle::sim::test
