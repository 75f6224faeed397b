/*
 * Checks the lookup of a program along a colon-separated list of folders, and the quoting of a
 * word for the shell. The fixture builds a scratch tree in which Make puts a file called "tool"
 * into a subfolder, runnable or not, and Folder gives the text from which a test joins its list.
 * The quoting tests need no files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ProgramSearch.h"

namespace battle {
namespace {

namespace fs = std::filesystem;

// A scratch folder with an empty file in each of a few subfolders, some of
// them runnable.
class ProgramSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder's, so tests of this fixture running side by side don't
    // delete each other's trees.
    root_ = fs::temp_directory_path() /
            ("program-search-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path Make(const std::string& folder, bool runnable) {
    fs::create_directories(root_ / folder);
    fs::path file = root_ / folder / "tool";
    std::ofstream(file) << "#!/bin/sh\n";
    // The unnamed stream above is closed by the end of its statement, so the text is written
    // before the file may become read-only.
    fs::permissions(file, runnable ? fs::perms::owner_all : fs::perms::owner_read);
    return file;
  }
  std::string Folder(const std::string& name) const { return (root_ / name).string(); }

  fs::path root_;
};

TEST_F(ProgramSearch, FirstRunnableFolderWins) {
  Make("plain", false);
  const fs::path second = Make("second", true);
  Make("third", true);
  // A folder called "tool" normally carries execute permission too, so a lookup that tested
  // permission alone would stop here, before "second".
  fs::create_directories(root_ / "folder" / "tool");
  const std::string path = Folder("missing") + ":" + Folder("plain") + ":" + Folder("folder") +
                           ":" + Folder("second") + ":" + Folder("third");
  EXPECT_EQ(FindOnPath("tool", path), second);
  EXPECT_EQ(FindOnPath("tool", Folder("plain") + ":" + Folder("missing")), std::nullopt);
  EXPECT_EQ(FindOnPath("tool", ""), std::nullopt);
  // A name with a slash is no name to look up.
  EXPECT_EQ(FindOnPath("second/tool", Folder("")), std::nullopt);
}

TEST_F(ProgramSearch, EmptyEntryIsTheCurrentFolder) {
  Make("here", true);
  const fs::path before = fs::current_path();
  // The current folder belongs to the whole process, so it is put back before TearDown deletes the
  // tree it lies in.
  fs::current_path(root_ / "here");
  EXPECT_EQ(FindOnPath("tool", Folder("missing") + ":"), fs::path(".") / "tool");
  EXPECT_EQ(FindOnPath("tool", ":" + Folder("missing")), fs::path(".") / "tool");
  fs::current_path(before);
}

TEST(ShellWord, QuotesOnlyWhatTheShellWouldChange) {
  const struct {
    const char* word;
    const char* shown;
  } cases[] = {
      {"/usr/games/battle-sim", "/usr/games/battle-sim"},
      {"/home/a/build-run/sim/battle-sim", "/home/a/build-run/sim/battle-sim"},
      {"/home/a b/battle-sim", "'/home/a b/battle-sim'"},
      {"/tmp/it's/battle-sim", "'/tmp/it'\\''s/battle-sim'"},
      {"/tmp/$HOME/*", "'/tmp/$HOME/*'"},
      {"", "''"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShellWord(c.word), c.shown) << c.word;
}

}  // namespace
}  // namespace battle
