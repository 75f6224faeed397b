// battle-sim against hostile input: every bad random file and every bad option
// in each of the modes that take them. Each is refused with exactly one line
// on stderr naming the problem, status 2 and nothing on stdout, without
// opening a window or a terminal and without hanging.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "SimRun.h"

namespace battle::sim::test {
namespace {

constexpr auto kDeadline = std::chrono::seconds(10);

// Runs the command line and checks it is refused the one way bad input is.
void ExpectRefused(const std::vector<std::string>& arguments, const std::string& names) {
  std::string shown;
  for (const std::string& argument : arguments) {
    shown += ' ';
    shown.append(argument, 0, 60);
  }
  // Should a refusal be missed, no window may open on the tester's desktop.
  const SimRun run = RunBattleSim(arguments, {.deadline = kDeadline, .without_display = true});
  EXPECT_FALSE(run.hung) << shown << ": still running after 10 s";
  EXPECT_EQ(run.exit_status, 2) << shown << "\n" << run.err;
  EXPECT_EQ(run.out, "") << shown;
  EXPECT_EQ(SplitLines(run.err).size(), 1u) << shown << "\n" << run.err;
  EXPECT_EQ(run.err.rfind("battle-sim: ", 0), 0u) << shown << "\n" << run.err;
  EXPECT_NE(run.err.find(names), std::string::npos) << shown << "\n" << run.err;
}

const std::vector<std::string> kFileModes = {"--trace", "--window", "--terminal"};

struct BadFile {
  std::string path;
  // A piece of the error line that names what is wrong.
  std::string names;
};

TEST(HostileInputTest, EveryBadRandomFileIsRefusedInEveryMode) {
  const ScratchDirectory files;
  const std::string& dir = files.Path();
  std::string binary =
      "\x7f"
      "ELF\x02\x01\x01";
  binary += std::string(9, '\0');
  binary += "\xff\xfe\x80\n\x01\x02";

  const std::string gone = files.Write("gone", "1\n2\n");
  std::filesystem::remove(gone);
  std::filesystem::create_symlink(dir + "/nowhere", dir + "/dangling");
  // A named pipe that nobody ever writes to.
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);

  const std::vector<BadFile> cases = {
      {files.Write("empty", ""), "empty: holds no numbers"},
      {files.Write("binary", binary), "binary:1: not a whole number"},
      {files.Write("digits", "4\n" + std::string(1'000'000, '8') + "\n"), "digits:2: out of range"},
      {files.Write("negative", "12\n-12\n"), "negative:2: not a whole number"},
      {files.Write("above", "16777215\n16777216\n"), "above:2: out of range"},
      {files.Write("above64", "18446744073709551616\n"), "above64:1: out of range"},
      {dir, "is a directory"},
      {gone, "gone: No such file"},
      {dir + "/dangling", "dangling: No such file"},
      {dir + "/fifo", "fifo: holds no numbers"},
      {"/dev/zero", "not a file"},
  };
  for (const std::string& mode : kFileModes) {
    for (const BadFile& bad : cases) {
      ExpectRefused({mode, "--random-file", bad.path}, bad.names);
    }
  }
}

TEST(HostileInputTest, AnUnreadableRandomFileIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const ScratchDirectory files;
  const std::string locked = files.Write("locked", "1\n2\n");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  for (const std::string& mode : kFileModes) {
    ExpectRefused({mode, "--random-file", locked}, "locked: Permission denied");
  }
}

struct BadOptions {
  std::vector<std::string> arguments;
  std::string names;
};

TEST(HostileInputTest, EveryBadOptionIsRefusedInEveryMode) {
  const std::string two_to_the_64 = "18446744073709551616";
  const std::vector<BadOptions> cases = {
      {{"--trace", "--seed", "1", "--pauses", "0"}, "--pauses"},
      {{"--trace", "--seed", two_to_the_64}, "--seed"},
      {{"--trace", "--seed", "1", "--frobnicate"}, "--frobnicate"},
      {{"--trace", "--seed", "1", "--pauses", "99999999999999999999"}, "--pauses"},
      {{"--games", "1000001"}, "--games"},
      {{"--games", std::string(40, '9')}, "--games"},
      {{"--games", "10", "--seed", two_to_the_64}, "--seed"},
      {{"--games", "10", "--jobs", "4097"}, "--jobs"},
      {{"--games", "10", "--frobnicate"}, "--frobnicate"},
      {{"--window", "--seed", two_to_the_64}, "--seed"},
      {{"--window", "--seed", "1", "--frobnicate"}, "--frobnicate"},
      {{"--window", "--seed", "1", "--pause-ms", std::string(30, '9')}, "--pause-ms"},
      {{"--window", "--seed", "1", "--pauses", "0"}, "--pauses"},
      {{"--terminal", "--seed", two_to_the_64}, "--seed"},
      {{"--terminal", "--seed", "1", "--frobnicate"}, "--frobnicate"},
      {{"--terminal", "--seed", "1", "--pause-ms", "-5"}, "--pause-ms"},
      {{"--terminal", "--window", "--seed", "1"}, "choose one of"},
  };
  for (const BadOptions& bad : cases) ExpectRefused(bad.arguments, bad.names);
}

}  // namespace
}  // namespace battle::sim::test
