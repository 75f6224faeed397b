// What a recording says of itself, read back as a replay would: the program's
// version and commit in each format; the GIF's looping and the pace of a
// clip at --speed, read with giflib.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <numeric>
#include <string>
#include <vector>

#include "tests/support/SimRun.h"

namespace battle::sim::test {
namespace {

struct Version {
  std::string version;
  std::string commit;
};

// As --version tells it: "battle-sim 1.0.0, of the battle game (commit X)".
Version VersionOfProgram() {
  const SimRun run = RunBattleSim({"--version"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  const std::string first = SplitLines(run.out).at(0);
  const std::string name = "battle-sim ";
  const auto comma = first.find(',');
  const auto commit = first.find("(commit ");
  EXPECT_EQ(first.rfind(name, 0), 0U) << first;
  EXPECT_NE(comma, std::string::npos) << first;
  EXPECT_NE(commit, std::string::npos) << first;
  if (comma == std::string::npos || commit == std::string::npos) return {};
  return {first.substr(name.size(), comma - name.size()),
          first.substr(commit + 8, first.find(')', commit) - commit - 8)};
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

GifFile ReadGif(const std::string& path) {
  int error = 0;
  GifFile gif(DGifOpenFileName(path.c_str(), &error));
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  if (gif && DGifSlurp(gif.get()) == GIF_ERROR) {
    ADD_FAILURE() << path << ": " << GifErrorString(gif->Error);
    return nullptr;
  }
  return gif;
}

// The extension blocks before the first image, in order, as giflib keeps them.
std::vector<ExtensionBlock> LeadingBlocks(const GifFileType& gif) {
  if (gif.ImageCount == 0) return {};
  const SavedImage& first = gif.SavedImages[0];
  return {first.ExtensionBlocks, first.ExtensionBlocks + first.ExtensionBlockCount};
}

std::string Bytes(const ExtensionBlock& block) {
  return {reinterpret_cast<const char*>(block.Bytes), static_cast<std::size_t>(block.ByteCount)};
}

TEST(RecordingInfo, EachFormatNamesTheProgram) {
  const Version built = VersionOfProgram();
  ASSERT_FALSE(built.version.empty());
  ASSERT_FALSE(built.commit.empty());
  const std::string made_by = "battle-sim " + built.version + " (commit " + built.commit + ")";

  const SimRun cast =
      RunBattleSim({"--record", "-", "--format", "cast", "--seed", "7", "--to", "3"});
  ASSERT_EQ(cast.exit_status, 0) << cast.err;
  const nlohmann::json header = nlohmann::json::parse(SplitLines(cast.out).at(0));
  EXPECT_EQ(header.at("program"),
            (nlohmann::json{
                {"name", "battle-sim"}, {"version", built.version}, {"commit", built.commit}}));

  const SimRun log = RunBattleSim({"--record", "-", "--format", "txt", "--seed", "7", "--to", "3"});
  ASSERT_EQ(log.exit_status, 0) << log.err;
  EXPECT_EQ(SplitLines(log.out).at(0), "# battle, seed 7, recorded by " + made_by);

  const ScratchDirectory scratch;
  const std::string gif_path = scratch.Path() + "/clip.gif";
  const SimRun gif = RunBattleSim({"--record", gif_path, "--seed", "7", "--to", "3"});
  ASSERT_EQ(gif.exit_status, 0) << gif.err;
  const GifFile read = ReadGif(gif_path);
  ASSERT_NE(read, nullptr);
  std::vector<std::string> comments;
  for (const ExtensionBlock& block : LeadingBlocks(*read)) {
    if (block.Function == COMMENT_EXT_FUNC_CODE) comments.push_back(Bytes(block));
  }
  EXPECT_EQ(comments, std::vector<std::string>{"battle, seed 7, recorded by " + made_by});

  // The still's text chunk: keyword, a zero byte, the text.
  const std::string png_path = scratch.Path() + "/still.png";
  const SimRun png = RunBattleSim({"--record", png_path, "--seed", "7", "--at", "3"});
  ASSERT_EQ(png.exit_status, 0) << png.err;
  EXPECT_NE(ReadFile(png_path).find(std::string("tEXtComment") + '\0' +
                                    "battle, seed 7, recorded by " + made_by),
            std::string::npos);
  const SimRun svg = RunBattleSim({"--record", "-", "--format", "svg", "--seed", "7", "--at", "3"});
  ASSERT_EQ(svg.exit_status, 0) << svg.err;
  EXPECT_NE(svg.out.find("<desc>recorded by " + made_by + "</desc>"), std::string::npos);
}

// The delay of every image, in centiseconds.
std::vector<int> Delays(const GifFileType& gif) {
  std::vector<int> delays;
  for (int image = 0; image < gif.ImageCount; ++image) {
    GraphicsControlBlock control{};
    EXPECT_EQ(DGifSavedExtensionToGCB(const_cast<GifFileType*>(&gif), image, &control), GIF_OK);
    delays.push_back(control.DelayTime);
  }
  return delays;
}

// The output events' times of a cast, in seconds.
std::vector<double> CastTimes(const std::string& cast) {
  std::vector<double> times;
  const std::vector<std::string> lines = SplitLines(cast);
  for (std::size_t index = 1; index < lines.size(); ++index) {
    const nlohmann::json event = nlohmann::json::parse(lines[index]);
    if (event[1] == "o") times.push_back(event[0]);
  }
  return times;
}

// A clip of seed 7 that holds longer pauses too (frame 500's is 2 s): at
// --speed X each pause lasts M / X; --loop makes the GIF play for ever with
// the Netscape extension first of all.
TEST(GifClip, LoopsAndKeepsItsSpeed) {
  const ScratchDirectory scratch;
  const std::vector<std::string> clip = {"--seed", "7", "--from", "495", "--to", "530"};
  const auto record = [&](const std::string& name, std::vector<std::string> options) {
    std::vector<std::string> command = {"--record", scratch.Path() + "/" + name};
    command.insert(command.end(), clip.begin(), clip.end());
    command.insert(command.end(), options.begin(), options.end());
    const SimRun run = RunBattleSim(command);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    return scratch.Path() + "/" + name;
  };
  const GifFile plain = ReadGif(record("plain.gif", {}));
  ASSERT_NE(plain, nullptr);
  const std::vector<int> at_one = Delays(*plain);
  ASSERT_EQ(at_one.size(), 36U);
  const double seconds = std::accumulate(at_one.begin(), at_one.end(), 0) / 100.0;
  const std::vector<double> cast_at_one = CastTimes(ReadFile(record("plain.cast", {})));
  // The cast lasts as long as the GIF: its last frame's pause too.
  ASSERT_FALSE(cast_at_one.empty());
  EXPECT_NEAR(cast_at_one.back(), seconds, 0.0005001);

  struct Case {
    const char* speed;
    double factor;
    const char* pause_ms;
  };
  for (const Case& c : {Case{"2.5", 2.5, "1000"}, Case{"3", 3, "1000"}, Case{"0.25", 0.25, "100"},
                        Case{"64", 64, "1000"}}) {
    SCOPED_TRACE(std::string("--speed ") + c.speed + " --pause-ms " + c.pause_ms);
    const double scale = std::stod(c.pause_ms) / 1000 / c.factor;
    const std::string name = std::string("fast") + c.speed;
    const GifFile gif =
        ReadGif(record(name + ".gif", {"--speed", c.speed, "--pause-ms", c.pause_ms, "--loop"}));
    ASSERT_NE(gif, nullptr);
    const std::vector<int> delays = Delays(*gif);
    ASSERT_EQ(delays.size(), at_one.size());
    // Each delay is the game's over X, rounded (a cast's to the millisecond);
    // the rounding does not add up.
    for (std::size_t image = 0; image < delays.size(); ++image) {
      EXPECT_NEAR(delays[image], at_one[image] * scale, 1.0) << image;
    }
    EXPECT_NEAR(std::accumulate(delays.begin(), delays.end(), 0) / 100.0, seconds * scale, 0.01);
    const std::vector<double> times =
        CastTimes(ReadFile(record(name + ".cast", {"--speed", c.speed, "--pause-ms", c.pause_ms})));
    ASSERT_EQ(times.size(), cast_at_one.size());
    for (std::size_t event = 0; event < times.size(); ++event) {
      EXPECT_NEAR(times[event], cast_at_one[event] * scale, 0.0005001) << event;
    }
    EXPECT_NEAR(times.back(), std::accumulate(delays.begin(), delays.end(), 0) / 100.0, 0.005);

    const std::vector<ExtensionBlock> leading = LeadingBlocks(*gif);
    ASSERT_GE(leading.size(), 2U);
    EXPECT_EQ(leading[0].Function, APPLICATION_EXT_FUNC_CODE);
    EXPECT_EQ(Bytes(leading[0]), "NETSCAPE2.0");
    EXPECT_EQ(leading[1].Function, CONTINUE_EXT_FUNC_CODE);
    EXPECT_EQ(Bytes(leading[1]), std::string("\x01\x00\x00", 3));
  }
  // Without --loop there is no looping extension: the GIF plays once.
  for (const ExtensionBlock& block : LeadingBlocks(*plain)) {
    EXPECT_NE(block.Function, APPLICATION_EXT_FUNC_CODE);
  }
}

}  // namespace
}  // namespace battle::sim::test
