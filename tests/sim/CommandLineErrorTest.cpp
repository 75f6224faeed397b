#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimRun.h"

namespace battle::sim::test {
namespace {

struct BadCommandLine {
  std::vector<std::string> arguments;
  // A piece of the one error line that names what is wrong.
  std::string names;
};

TEST(CommandLineErrorTest, EveryBadArgumentGetsOneLineStatusTwoAndNoOutput) {
  const ScratchDirectory files;
  const std::string good = files.Write("good.random", "1\n2\n");
  const std::vector<BadCommandLine> cases = {
      {{}, "nothing to do"},
      {{"--bogus"}, "--bogus"},
      {{"stray"}, "stray"},
      {{"--trace"}, "exactly one of"},
      {{"--trace", "--seed", "1", "--random-file", good}, "exactly one of"},
      {{"--trace", "--seed"}, "--seed"},
      {{"--trace", "--seed", "-1"}, "--seed"},
      {{"--trace", "--seed", "18446744073709551616"}, "--seed"},
      {{"--trace", "--seed", "12x"}, "--seed"},
      {{"--trace", "--seed", "0x10"}, "--seed"},
      {{"--trace", "--seed", " 5"}, "--seed"},
      {{"--trace", "--seed", "1", "--pauses", "0"}, "--pauses"},
      {{"--trace", "--seed", "1", "--pauses", "many"}, "--pauses"},
      {{"--trace", "--seed", "1", "--jobs", "2"}, "--jobs"},
      {{"--trace", "--games", "3", "--seed", "1"}, "--trace"},
      {{"--games", "0"}, "--games"},
      {{"--games", "-3"}, "--games"},
      {{"--games", "2.5"}, "--games"},
      {{"--games"}, "--games"},
      {{"--games", "2", "--jobs", "0"}, "--jobs"},
      {{"--games", "2", "--max-battles", "0"}, "--max-battles"},
      {{"--games", "2", "--random-file", good}, "--random-file"},
      {{"--games", "2", "--seed", "99999999999999999999"}, "--seed"},
      {{"--trace", "--random-file", files.Path() + "/missing"}, "missing"},
      {{"--window"}, "exactly one of"},
      {{"--window", "--trace", "--seed", "1"}, "--window"},
      {{"--window", "--seed", "1", "--pauses", "2"}, "--pauses"},
      {{"--window", "--seed", "1", "--pause-ms", "-1"}, "--pause-ms"},
      {{"--window", "--seed", "1", "--pause-ms", "3600001"}, "--pause-ms"},
      {{"--trace", "--seed", "1", "--pause-ms", "5"}, "--pause-ms"},
      {{"--window", "--random-file", files.Write("short", "x\n1\n")}, "short:1: not a whole"},
      {{"--trace", "--random-file", files.Path()}, "directory"},
      {{"--trace", "--random-file", files.Write("gap", "1\n\n2\n")}, "gap:2: empty line"},
      {{"--trace", "--random-file", files.Write("word", "1\n2\nthree\n")}, "word:3: not a whole"},
      {{"--trace", "--random-file", files.Write("big", "16777216\n")}, "big:1: out of range"},
      {{"--trace", "--random-file", files.Write("neg", "5\n-5\n")}, "neg:2: not a whole"},
      {{"--trace", "--random-file", files.Write("huge", std::string(1'000'000, '7'))},
       "huge:1: out of range"},
  };
  for (const BadCommandLine& bad : cases) {
    std::string shown;
    for (const std::string& argument : bad.arguments) {
      shown += ' ';
      shown.append(argument, 0, 40);
    }
    const SimRun run = RunBattleSim(bad.arguments);
    EXPECT_EQ(run.exit_status, 2) << shown;
    EXPECT_EQ(run.out, "") << shown;
    EXPECT_EQ(SplitLines(run.err).size(), 1u) << shown << "\n" << run.err;
    EXPECT_EQ(run.err.rfind("battle-sim: ", 0), 0u) << shown << "\n" << run.err;
    EXPECT_NE(run.err.find(bad.names), std::string::npos) << shown << "\n" << run.err;
  }
}

TEST(CommandLineErrorTest, HelpAndVersionGoToStdoutWithStatusZero) {
  const SimRun help = RunBattleSim({"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_NE(help.out.find("--trace (--random-file FILE | --seed S) [--pauses N]"),
            std::string::npos);
  EXPECT_NE(help.out.find("--games N"), std::string::npos);

  const SimRun version = RunBattleSim({"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out.rfind("battle-sim ", 0), 0u) << version.out;
  EXPECT_EQ(SplitLines(version.out).size(), 1u);
}

}  // namespace
}  // namespace battle::sim::test
