#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace battle::sim::test {

// What one run of the battle-sim program left behind.
struct SimRun {
  int exit_status = -1;
  std::string out;
  std::string err;
  // Killed at the deadline of RunOptions: it had not ended by then.
  bool hung = false;
};

struct RunOptions {
  // How long the program may run before it is killed; zero waits as long as it takes.
  std::chrono::milliseconds deadline{0};
  // Leaves DISPLAY and WAYLAND_DISPLAY out of its environment, so that no
  // window can open on the tester's desktop.
  bool without_display = false;
  // NAME=value variables added to its environment, each replacing one of the
  // same name.
  std::vector<std::string> environment{};
  // A file its stdout is written to instead (such as /dev/full); out stays empty.
  std::string standard_output{};
};

// Runs the battle-sim program built with the tests, with these arguments and
// stdin from /dev/null.
SimRun RunBattleSim(const std::vector<std::string>& arguments, const RunOptions& options = {});

// Runs the battle-sim program on a terminal of that many columns, as a person
// at a terminal would, with COLUMNS unset; returns what the terminal showed,
// without carriage returns (every one, with keep_returns). With
// quiet_stdout, stdout goes to /dev/null and the terminal gets stderr alone.
std::string RunOnTerminal(const std::vector<std::string>& arguments, unsigned short columns,
                          bool quiet_stdout = false, bool keep_returns = false);

// A fresh directory for the files of one test, removed with the object.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // Writes contents to a file of that name here and returns its path.
  std::string Write(const std::string& name, const std::string& contents) const;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace battle::sim::test
