// battle-sim --record run as a user runs it, its recordings read back and
// held against the frames battle-sim --trace prints for the same game.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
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
  // The colours are exact RGB: the terminal type says so.
  EXPECT_EQ(header.at("env").at("TERM"), "xterm-direct");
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
  // The last event, an empty output, holds the final frame its second.
  ASSERT_GE(lines.size(), 2U);
  EXPECT_EQ(lines.back(), "[" + std::to_string(frames.size()) + ".0,\"o\",\"\"]");
  for (std::size_t index = 1; index + 1 < lines.size(); ++index) {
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
  // 21 frames and the empty output that ends the last one's pause.
  ASSERT_EQ(times.size(), 22U);
  EXPECT_DOUBLE_EQ(times.front(), 0.0);
  EXPECT_DOUBLE_EQ(times[20], 5.0);
  EXPECT_DOUBLE_EQ(times.back(), 5.25);
  EXPECT_EQ(lines.back(), "[5.25,\"o\",\"\"]");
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
    EXPECT_EQ(outputs, frames + 1);
    ASSERT_GE(lines.size(), 2U);
    EXPECT_EQ(lines[lines.size() - 2],
              "[" + std::to_string(frames - 1) + ".0,\"m\",\"End of recording\"]");
    EXPECT_EQ(lines.back(), "[" + std::to_string(frames) + ".0,\"o\",\"\"]");
    EXPECT_NE(run.out.find("[1533.0,\"m\",\"Prime Evils beaten\"]"), std::string::npos);
  }
}

TEST(BattleLog, LinesAreActionLines) {
  const std::vector<Frame>& frames = TraceOfSeed();
  const SimRun run = RunBattleSim({"--record", "-", "--format", "txt", "--seed", "7"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::multimap<std::int64_t, std::string> logged;
  std::vector<std::string> log_lines = SplitLines(run.out);
  ASSERT_FALSE(log_lines.empty());
  // The first line names the game and the program (RecordingInfoTest).
  EXPECT_EQ(log_lines.front().rfind("# battle, seed 7, recorded by battle-sim ", 0), 0U)
      << log_lines.front();
  log_lines.erase(log_lines.begin());
  for (const std::string& line : log_lines) {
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
  // In order, every message row that changed from one frame to the next is
  // there, and so is every battle's result; each line stands on some row (a
  // critical notice may land on another row than the message area's).
  std::int64_t checked = 0;
  std::int64_t results = 0;
  for (std::size_t index = 0; index < frames.size(); ++index) {
    const auto [first, last] = logged.equal_range(frames[index].number);
    const std::vector<std::string>& shown = frames[index].text;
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
    const std::string result = Trim(frames[index].text[12].substr(19, 20));
    const bool result_new = index > 0 && Trim(frames[index - 1].text[12].substr(19, 20)).empty();
    if (!result.empty() && result_new) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), result), lines.end())
          << "frame " << frames[index].number << ": " << result;
      ++results;
    }
    for (const std::string& line : lines) {
      bool on_screen = false;
      for (const std::string& row : shown) on_screen |= row.find(line) != std::string::npos;
      EXPECT_TRUE(on_screen) << "frame " << frames[index].number << ": " << line;
    }
  }
  EXPECT_GT(checked, 900);
  EXPECT_GT(results, 100);
}

// A clip's first frame tells every action line it shows, also those that
// came a frame or more before the clip (frame 10 of seed 7 shows the blow of
// frame 9 under its result; frame 178 a boss's first lines).
TEST(BattleLog, ClipStartsWithItsFirstFramesLines) {
  const std::vector<Frame>& frames = TraceOfSeed();
  for (const std::int64_t from : {10, 11, 178, 500}) {
    SCOPED_TRACE(from);
    const SimRun run = RunBattleSim({"--record", "-", "--format", "txt", "--seed", "7", "--from",
                                     std::to_string(from), "--to", std::to_string(from + 2)});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const Frame& frame = frames[static_cast<std::size_t>(from - 1)];
    const std::string level = Trim(frame.text[3].substr(68));  // "Lvl N"
    const std::string prefix = "frame " + std::to_string(from) + "  level " + level + "  " +
                               Trim(frame.text[6].substr(0, 50)) + "  ";
    std::vector<std::string> logged;
    for (const std::string& line : SplitLines(run.out)) {
      if (line.rfind(prefix, 0) == 0) logged.push_back(Trim(line.substr(prefix.size())));
    }
    std::vector<std::string> shown;
    for (std::size_t row = 19; row <= 22; ++row) {
      const std::string text = Trim(frame.text[row].substr(0, 69));
      if (!text.empty()) shown.push_back(text);
    }
    // And the battle's result beside the opponent, after the messages.
    const std::string result = Trim(frame.text[12].substr(19, 20));
    if (!result.empty()) shown.push_back(result);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(logged, shown);
  }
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
      // Found only once the game is played: the part recorded is not kept.
      {"a chapter the game lacks",
       {"--record", dir + "/g.gif", "--seed", "7", "--from", "Nobody appears"},
       2},
      {"--to's chapter never comes",
       {"--record", dir + "/g.cast", "--seed", "7", "--from", "Level 40", "--to", "Level 41"},
       2},
      {"a loop for a cast", {"--record", dir + "/g.cast", "--seed", "7", "--loop"}, 2},
      {"--speed out of range", {"--record", dir + "/g.gif", "--seed", "7", "--speed", "65"}, 2},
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

// The battle log of seed 7 up to frame 50, as stdout gets it.
const std::string& LogOfSeed() {
  static const std::string log =
      RunBattleSim({"--record", "-", "--format", "txt", "--seed", "7", "--to", "50"}).out;
  return log;
}

// One kind of OUT: made in the folder, the options beyond the battle log of
// seed 7 to frame 50, the status and the heart of the one line on stderr
// (none when empty) it must end with, and a look at what it leaves.
struct OutKind {
  const char* what;
  std::function<std::string(const std::string& dir)> make;
  std::vector<std::string> options;
  int status;
  std::string error;
  std::function<void(const std::string& dir, const std::string& out, const SimRun& run)> left;
};

namespace fs = std::filesystem;

std::string WriteIn(const std::string& dir, const std::string& name, const std::string& contents) {
  std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary) << contents;
  return path;
}

// Everything written into the FIFO the descriptor reads (opened without
// waiting, so that a writer finds a reader), once some writer has come and
// gone; at most 20 s.
std::string ReadFifo(int fifo) {
  std::string read;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  char buffer[4096];
  while (std::chrono::steady_clock::now() < end) {
    const ssize_t got = ::read(fifo, buffer, sizeof buffer);
    if (got > 0) {
      read.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 && !read.empty()) {
      break;
    } else {
      // No writer yet (0), or nothing written yet (EAGAIN).
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  close(fifo);
  return read;
}

// Numbers enough for some hundreds of frames of a game.
std::string RandomNumbers() {
  std::string numbers;
  unsigned state = 12345;
  for (int line = 0; line < 3000; ++line) {
    state = state * 1103515245U + 12345U;
    numbers += std::to_string(state >> 8) + "\n";
  }
  return numbers;
}

// Whose file root gives away: nobody's.
constexpr uid_t kOtherUser = 65534;

TEST(RecordOutputs, EachKindOfOut) {
  const std::string& log = LogOfSeed();
  ASSERT_FALSE(log.empty());
  const std::string numbers = RandomNumbers();
  const auto holds = [](const std::string& contents) {
    return [contents](const std::string&, const std::string& out, const SimRun&) {
      EXPECT_EQ(ReadFile(out), contents);
    };
  };
  const auto holds_log = holds(log);
  const auto old_file = [](const std::string& dir) {
    return WriteIn(dir, "game.txt", "an older log\n");
  };
  const auto random_file = [&numbers](const std::string& dir) {
    return WriteIn(dir, "numbers.txt", numbers);
  };
  // The reader of a FIFO, started when the FIFO is made, and what it read.
  std::string fifo_read;
  std::thread fifo_reader;
  const std::vector<OutKind> kinds = {
      {"missing", [](const std::string& dir) { return dir + "/game.txt"; }, {}, 0, "", holds_log},
      {"existing",
       old_file,
       {},
       2,
       "game.txt exists; give --overwrite to replace it",
       holds("an older log\n")},
      // As root, the owner is another user's, and kept too.
      {"existing, --overwrite, mode 0600 (and owner) kept",
       [&old_file](const std::string& dir) {
         std::string out = old_file(dir);
         fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write);
         if (geteuid() == 0) {
           EXPECT_EQ(chown(out.c_str(), kOtherUser, kOtherUser), 0);
         }
         return out;
       },
       {"--overwrite"},
       0,
       "",
       [&holds_log](const std::string& dir, const std::string& out, const SimRun& run) {
         holds_log(dir, out, run);
         EXPECT_EQ(fs::status(out).permissions(), fs::perms::owner_read | fs::perms::owner_write);
         struct stat info {};
         ASSERT_EQ(stat(out.c_str(), &info), 0);
         if (geteuid() == 0) {
           EXPECT_EQ(info.st_uid, kOtherUser);
           EXPECT_EQ(info.st_gid, kOtherUser);
         }
       }},
      {"a symbolic link to a file, --overwrite: the file is replaced",
       [&old_file](const std::string& dir) {
         old_file(dir);
         fs::create_symlink("game.txt", dir + "/link.txt");
         return dir + "/link.txt";
       },
       {"--overwrite"},
       0,
       "",
       [&log](const std::string& dir, const std::string& out, const SimRun&) {
         EXPECT_TRUE(fs::is_symlink(out));
         EXPECT_EQ(ReadFile(dir + "/game.txt"), log);
       }},
      {"a symbolic link to a file",
       [&old_file](const std::string& dir) {
         old_file(dir);
         fs::create_symlink("game.txt", dir + "/link.txt");
         return dir + "/link.txt";
       },
       {},
       2,
       "link.txt exists; give --overwrite",
       holds("an older log\n")},
      {"a FIFO with a reader",
       [&fifo_read, &fifo_reader](const std::string& dir) {
         std::string out = dir + "/fifo.txt";
         EXPECT_EQ(mkfifo(out.c_str(), 0600), 0);
         const int fifo = open(out.c_str(), O_RDONLY | O_NONBLOCK);
         EXPECT_GE(fifo, 0);
         fifo_reader = std::thread([fifo, &fifo_read] { fifo_read = ReadFifo(fifo); });
         return out;
       },
       {},
       0,
       "",
       [&](const std::string&, const std::string& out, const SimRun&) {
         fifo_reader.join();
         EXPECT_EQ(fifo_read, log);
         EXPECT_TRUE(fs::is_fifo(out));
       }},
      {"a FIFO nobody reads",
       [](const std::string& dir) {
         std::string out = dir + "/fifo.txt";
         EXPECT_EQ(mkfifo(out.c_str(), 0600), 0);
         return out;
       },
       {},
       1,
       "fifo.txt: a FIFO that nobody reads",
       [](const std::string&, const std::string& out, const SimRun&) {
         EXPECT_TRUE(fs::is_fifo(out));
       }},
      {"/dev/null",
       [](const std::string&) { return std::string("/dev/null"); },
       {"--format", "txt"},
       0,
       "",
       [](const std::string&, const std::string& out, const SimRun&) {
         EXPECT_TRUE(fs::is_character_file(out));
       }},
      {"/dev/stdout",
       [](const std::string&) { return std::string("/dev/stdout"); },
       {"--format", "txt"},
       0,
       "",
       [&log](const std::string&, const std::string&, const SimRun& run) {
         EXPECT_EQ(run.out, log);
       }},
      {"the random file",
       random_file,
       {"--random-file", "numbers.txt"},
       2,
       "numbers.txt: is the random file",
       holds(numbers)},
      {"a symbolic link to the random file",
       [&random_file](const std::string& dir) {
         random_file(dir);
         fs::create_symlink("numbers.txt", dir + "/link.txt");
         return dir + "/link.txt";
       },
       {"--random-file", "numbers.txt", "--overwrite"},
       2,
       "link.txt: is the random file",
       holds(numbers)},
      {"a name of 251 bytes",
       [](const std::string& dir) { return dir + "/" + std::string(247, 'n') + ".txt"; },
       {},
       0,
       "",
       holds_log},
  };
  for (const OutKind& kind : kinds) {
    const ScratchDirectory scratch;
    const std::string out = kind.make(scratch.Path());
    std::vector<std::string> arguments = {"--record", out};
    // The random file by its name in the folder; else seed 7.
    const bool seeded =
        std::find(kind.options.begin(), kind.options.end(), "--random-file") == kind.options.end();
    if (seeded) arguments.insert(arguments.end(), {"--seed", "7"});
    for (const std::string& option : kind.options) {
      arguments.push_back(option == "numbers.txt" ? scratch.Path() + "/" + option : option);
    }
    arguments.insert(arguments.end(), {"--to", "50"});
    const SimRun run = RunBattleSim(arguments, {.deadline = std::chrono::seconds(30)});
    EXPECT_FALSE(run.hung) << kind.what;
    EXPECT_EQ(run.exit_status, kind.status) << kind.what << ": " << run.err;
    if (kind.error.empty()) {
      EXPECT_EQ(run.err, "") << kind.what;
    } else {
      EXPECT_EQ(run.err.rfind("battle-sim: ", 0), 0U) << kind.what << ": " << run.err;
      EXPECT_NE(run.err.find(kind.error), std::string::npos) << kind.what << ": " << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1)
          << kind.what << ": " << run.err;
    }
    kind.left(scratch.Path(), out, run);
    // Nothing beside OUT: no temporary file is left.
    for (const auto& entry : fs::directory_iterator(scratch.Path())) {
      const std::string name = entry.path().filename();
      EXPECT_NE(name.front(), '.') << kind.what << ": left " << name;
    }
  }
}

TEST(RecordOutputs, NoGifToATerminal) {
  int status = -1;
  // The terminal as stdout, and by its name; a GIF, and a still alike.
  for (const auto& [out, options] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"-", {"--format", "gif", "--to", "5"}},
           {"/dev/tty", {"--format", "gif", "--to", "5"}},
           {"-", {"--format", "png", "--at", "5"}}}) {
    std::vector<std::string> command = {"--record", out, "--seed", "7"};
    command.insert(command.end(), options.begin(), options.end());
    const std::string gif = RunOnTerminal(command, 80, false, false, &status);
    EXPECT_EQ(status, 2) << out << ": " << gif;
    EXPECT_EQ(
        gif.rfind("battle-sim: " + (out == "-" ? std::string("stdout") : out) + ": is a terminal",
                  0),
        0U)
        << gif;
    EXPECT_EQ(gif.find("GIF8"), std::string::npos) << out;
    EXPECT_EQ(gif.find("PNG"), std::string::npos) << out;
    EXPECT_EQ(std::count(gif.begin(), gif.end(), '\n'), 1) << out << ": " << gif;
  }
  const std::string log = RunOnTerminal(
      {"--record", "-", "--format", "txt", "--seed", "7", "--to", "50"}, 80, false, false, &status);
  EXPECT_EQ(status, 0) << log;
  EXPECT_EQ(log, LogOfSeed());
}

// A write that fails stops the recording at once, whatever the format, even
// in a game that would go on for ever (seed 9) up to a --to never reached.
TEST(RecordErrors, AFailedWriteStopsTheRecording) {
  struct FailedWrite {
    const char* what;
    std::string out;
    RunOptions run;
    std::string reason;
  };
  const std::vector<FailedWrite> failures = {
      {"a pipe whose reader has gone, SIGPIPE ignored",
       "-",
       {.stdout_reader_gone = true, .sigpipe_ignored = true},
       "Broken pipe"},
      {"stdout on /dev/full", "-", {.stdout_path = "/dev/full"}, "No space left on device"},
      {"OUT /dev/full", "/dev/full", {}, "No space left on device"},
  };
  for (const FailedWrite& failure : failures) {
    for (const char* format : {"cast", "gif", "txt"}) {
      RunOptions options = failure.run;
      options.deadline = std::chrono::seconds(10);
      const SimRun run = RunBattleSim({"--record", failure.out, "--format", format, "--seed", "9",
                                       "--to", "9223372036854775807"},
                                      options);
      const std::string what = std::string(failure.what) + ", " + format;
      EXPECT_FALSE(run.hung) << what;
      EXPECT_EQ(run.exit_status, 1) << what << ": " << run.err;
      EXPECT_NE(run.err.find(failure.reason), std::string::npos) << what << ": " << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << what << ": " << run.err;
    }
  }
}

TEST(RecordFiles, CompleteFileReplacesOld) {
  const ScratchDirectory scratch;
  const std::string path = scratch.Write("game.txt", "an older log\n");
  const SimRun run = RunBattleSim({"--record", path, "--seed", "7", "--to", "50", "--overwrite"});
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

// Two recordings started together for one new OUT: whichever comes second,
// at the start or at the very end, is told so, and the file is the other's
// recording whole; nothing else is left in the folder.
TEST(RecordFiles, RacingRecordingsLeaveOneWhole) {
  for (int round = 0; round < 6; ++round) {
    const ScratchDirectory scratch;
    const std::string path = scratch.Path() + "/game.txt";
    const std::vector<std::string> seeds = {"7", "8"};
    std::vector<SimRun> runs(seeds.size());
    {
      std::vector<std::thread> racers;
      for (std::size_t i = 0; i < seeds.size(); ++i) {
        racers.emplace_back([&, i] {
          runs[i] = RunBattleSim({"--record", path, "--seed", seeds[i], "--to", "300"});
        });
      }
      for (std::thread& racer : racers) racer.join();
    }
    const auto winner = std::find_if(runs.begin(), runs.end(),
                                     [](const SimRun& run) { return run.exit_status == 0; });
    ASSERT_NE(winner, runs.end()) << runs[0].err << runs[1].err;
    const SimRun& loser = runs[winner == runs.begin() ? 1 : 0];
    EXPECT_NE(loser.exit_status, 0);
    EXPECT_EQ(std::count(loser.err.begin(), loser.err.end(), '\n'), 1) << loser.err;
    EXPECT_NE(loser.err.find("--overwrite"), std::string::npos) << loser.err;
    const std::string& seed = seeds[static_cast<std::size_t>(winner - runs.begin())];
    const SimRun alone =
        RunBattleSim({"--record", "-", "--format", "txt", "--seed", seed, "--to", "300"});
    EXPECT_EQ(ReadFile(path), alone.out);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch.Path())) {
      ++files;
    }
    EXPECT_EQ(files, 1U);
  }
}

}  // namespace
}  // namespace battle::sim::test
