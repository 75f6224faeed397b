// battle-sim against hostile input: every bad random file and every bad option
// in each of the modes that take them. Each is refused with exactly one line
// on stderr naming the problem, status 2 and nothing on stdout, without
// opening a window or a terminal, without hanging and without holding more
// memory than a short run does. A random file is read as the game asks for
// its numbers: what is wrong with its first line or with the file itself is
// refused before the game starts; a bad line further down when the game
// reaches it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/HeadlessPlatform.h"
#include "platform/ShownText.h"
#include "play/RandomFile.h"
#include "sim/ChosenGame.h"
#include "tests/support/SimRun.h"

namespace battle::sim::test {
namespace {

constexpr auto kDeadline = std::chrono::seconds(10);

// Runs the command line and checks it is refused the one way bad input is.
void ExpectRefused(const std::vector<std::string>& arguments, const std::string& names) {
  std::string shown;
  for (const std::string& argument : arguments) {
    shown += ' ';
    shown += ShownFileName(argument.substr(0, 60));
  }
  // Should a refusal be missed, no window may open on the tester's desktop.
  // Refusing bad input takes no more memory than a short run.
  const SimRun run = RunBattleSim(arguments, {.deadline = kDeadline,
                                              .without_display = true,
                                              .address_space_mib = kStreamingAddressSpaceMib});
  EXPECT_FALSE(run.hung) << shown << ": still running after 10 s";
  EXPECT_EQ(run.exit_status, 2) << shown << "\n" << run.err;
  EXPECT_EQ(run.out, "") << shown;
  EXPECT_EQ(SplitLines(run.err).size(), 1u) << shown << "\n" << run.err;
  EXPECT_EQ(run.err.rfind("battle-sim: ", 0), 0u) << shown << "\n" << run.err;
  EXPECT_NE(run.err.find(names), std::string::npos) << shown << "\n" << run.err;
  // Nothing that could break the line or drive the user's terminal.
  for (std::size_t at = 0; at + 1 < run.err.size(); ++at) {
    const auto code = static_cast<unsigned char>(run.err[at]);
    ASSERT_TRUE(code >= 0x20 && code != 0x7f) << shown << ": control code " << int{code};
  }
}

const std::vector<std::string> kFileModes = {"--trace", "--window", "--terminal"};

struct BadFile {
  std::string path;
  // A piece of the error line that names what is wrong.
  std::string names;
  // Whether it is refused before the game starts, and so in every mode. A
  // bad line further down is refused when the game reaches it: the trace
  // reaches these before its first frame, while the window and the terminal
  // would open first (see LaterBadLineRefused).
  bool before_start = true;
};

TEST(HostileInputTest, BadFileRefusedEverywhere) {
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
  // Zeros up to 4 GiB with no newline in sight, taking no room on the disk:
  // its first line is refused without reading it all.
  const std::string sparse = files.Write("sparse", "");
  ASSERT_EQ(truncate(sparse.c_str(), off_t{4} << 30), 0);

  const std::vector<BadFile> cases = {
      {files.Write("empty", ""), "empty: holds no numbers"},
      {files.Write("binary", binary), "binary:1: not a whole number"},
      {sparse, "sparse:1: not a whole number"},
      {files.Write("digits1", std::string(1'000'000, '8') + "\n"), "digits1:1: out of range"},
      {files.Write("digits", "4\n" + std::string(1'000'000, '8') + "\n"), "digits:2: out of range",
       false},
      {files.Write("negative1", "-12\n"), "negative1:1: not a whole number"},
      {files.Write("negative", "12\n-12\n"), "negative:2: not a whole number", false},
      {files.Write("above1", "16777216\n"), "above1:1: out of range"},
      {files.Write("above", "16777215\n16777216\n"), "above:2: out of range", false},
      {files.Write("above64", "18446744073709551616\n"), "above64:1: out of range"},
      {dir, "is a directory"},
      {gone, "gone: No such file"},
      {dir + "/dangling", "dangling: No such file"},
      {"/dev/zero", "not a file"},
      // A name is shown quoted and escaped when it would not print as itself.
      {files.Write("two\nlines", ""), R"(/two\nlines": holds no numbers)"},
      {files.Write("\x1b[2J\x1b[31mred", "x\n"), R"(/\x1b[2J\x1b[31mred":1: not a whole)"},
  };
  for (const std::string& mode : kFileModes) {
    for (const BadFile& bad : cases) {
      if (bad.before_start || mode == "--trace") {
        ExpectRefused({mode, "--random-file", bad.path}, bad.names);
      }
    }
  }
}

// A named pipe as the random file, whoever opens it first: battle-sim waits
// for its writer as any reader of a pipe does, and a writer that comes and
// goes without a number is a pipe that holds none.
TEST(HostileInputTest, PipeIsReadWhoeverOpensFirst) {
  const ScratchDirectory files;
  const std::string numbers = files.Write("numbers", "5\n900\n77\n123456\n3\n");
  const SimRun from_file = RunBattleSim({"--trace", "--random-file", numbers, "--pauses", "3"});
  ASSERT_EQ(from_file.exit_status, 0) << from_file.err;
  struct Case {
    std::string text;
    bool writer_first;
    int status;
  };
  const std::vector<Case> cases = {
      {ReadFile(numbers), false, 0}, {ReadFile(numbers), true, 0}, {"", false, 2}};
  for (const Case& c : cases) {
    const std::string fifo = files.Path() + "/fifo";
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
      // The reader waits for this writer; this one tries until the reader is
      // there (for at most the deadline, should the reader never come).
      if (!c.writer_first) std::this_thread::sleep_for(std::chrono::milliseconds(300));
      int fd = -1;
      for (int tries = 0; fd < 0 && tries < 1000; ++tries) {
        fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (fd < 0) return;
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      if (!c.text.empty() && ::write(fd, c.text.data(), c.text.size()) < 0) {
        ADD_FAILURE() << "cannot write to the pipe";
      }
      ::close(fd);
    });
    const SimRun run =
        RunBattleSim({"--trace", "--random-file", fifo, "--pauses", "3"}, {.deadline = kDeadline});
    writer.join();
    EXPECT_FALSE(run.hung) << c.text;
    EXPECT_EQ(run.exit_status, c.status) << run.err;
    if (c.status == 0) {
      EXPECT_EQ(run.out, from_file.out);
    } else {
      EXPECT_NE(run.err.find("fifo: holds no numbers"), std::string::npos) << run.err;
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

struct ChosenGame {
  std::string numbers;
  int status;
  bool front_end_opened;
  // A piece of the one line on stderr; empty when there is none.
  std::string says;
};

// The first eight numbers of the golden trace's file play two frames; the
// game's next draw finds whatever follows.
TEST(HostileInputTest, LaterBadLineRefused) {
  const std::vector<std::string> numbers =
      SplitLines(ReadFile(std::string(SIM_FIXTURES_DIR) + "/two_battles.random"));
  ASSERT_GE(numbers.size(), 9u);
  std::string eight;
  for (std::size_t line = 0; line < 8; ++line) eight += numbers[line] + "\n";
  const std::vector<ChosenGame> cases = {
      {"x\n" + eight, 2, false, "game.random:1: not a whole number: \"x\"\n"},
      {eight + "x\n", 2, true, "game.random:9: not a whole number: \"x\"; the run stopped there\n"},
      {eight + "\n5\n", 2, true, "game.random:9: empty line; the run stopped there\n"},
      {eight, 0, true, "more than its 8 random numbers; the run stopped there\n"},
  };
  for (const ChosenGame& game : cases) {
    const ScratchDirectory files;
    ChosenGameOptions options;
    options.random_file = files.Write("game.random", game.numbers);
    options.pause_ms = 0;
    bool opened = false;
    std::int64_t pauses = 0;
    // The window's and the terminal's way through the game, on a platform
    // that needs neither.
    const FrontEnd headless{FrontEndKind::kWindow,
                            "cannot open",
                            true,
                            [&](LiveOptions live, std::string& /*error*/) {
                              opened = true;
                              auto platform =
                                  std::make_unique<HeadlessPlatform>(std::move(live.random));
                              platform->SetFrameObserver([&pauses](auto /*kind*/) { ++pauses; });
                              return std::unique_ptr<Platform>(std::move(platform));
                            },
                            nullptr,
                            nullptr};
    testing::internal::CaptureStderr();
    const int status = PlayChosenGame(options, headless);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, game.status) << game.says;
    EXPECT_EQ(opened, game.front_end_opened) << game.says;
    if (opened) {
      EXPECT_EQ(pauses, 2) << game.says;
    }
    EXPECT_EQ(SplitLines(err).size(), 1u) << err;
    EXPECT_NE(err.find(game.says), std::string::npos) << err;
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

// A terminal type from the environment is named in the message, escaped:
// its codes would otherwise set the title and clear the user's screen.
TEST(HostileInputTest, TermValueIsShownEscaped) {
  const char* old = std::getenv("TERM");
  const std::string kept = old == nullptr ? "" : old;
  ::setenv("TERM", "\x1b]0;PWN\a\x1b[2J", 1);
  int status = -1;
  const std::string shown = RunOnTerminal({"--terminal", "--seed", "1"}, 80, false, false, &status);
  if (old == nullptr) {
    ::unsetenv("TERM");
  } else {
    ::setenv("TERM", kept.c_str(), 1);
  }
  EXPECT_EQ(status, 1) << shown;
  if (shown.find("this build has no terminal front-end") != std::string::npos) {
    GTEST_SKIP() << "this build has no terminal front-end";
  }
  EXPECT_EQ(shown,
            "battle-sim: cannot play in the terminal: the terminal type "
            "\"\\x1b]0;PWN\\x07\\x1b[2J\" is unknown\n")
      << shown;
}

}  // namespace
}  // namespace battle::sim::test
