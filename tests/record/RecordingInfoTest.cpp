// What a recording says of itself, read back as a replay would: the program's
// version and commit in each format, and the GIF's looping, read with giflib.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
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
}

}  // namespace
}  // namespace battle::sim::test
