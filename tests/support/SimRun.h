#pragma once

#include <sys/resource.h>

#include <chrono>
#include <functional>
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
  // Feeds stdin through a pipe: called on a thread of its own with the pipe's
  // writing end, closed when it returns. Its writes fail (EPIPE) once the
  // program has gone. Without it, stdin is /dev/null.
  std::function<void(int fd)> feed_stdin{};
  // Where stdout goes ("/dev/full") instead of a file read back into out.
  std::string stdout_path{};
  // Stdout is a pipe whose reader has already gone.
  bool stdout_reader_gone = false;
  // The program starts with SIGPIPE ignored, as some shells and services
  // leave it; otherwise with its default action.
  bool sigpipe_ignored = false;
  // Caps the program's address space at this many MiB (0: no cap): past it,
  // an allocation fails and the program ends with std::bad_alloc. Sanitizer
  // builds, whose shadow memory alone takes terabytes, run without it.
  rlim_t address_space_mib = 0;
  // Caps each file the program writes at this many KiB (0: no cap), with
  // SIGXFSZ ignored: a write past it fails with EFBIG, as on a full disk.
  rlim_t file_size_kib = 0;
};

// The address space a run that reads its input as a stream stays within:
// about 24 MiB for the program and the libraries it maps, and room to spare.
inline constexpr rlim_t kStreamingAddressSpaceMib = 64;

// Runs the battle-sim program built with the tests, with these arguments and
// stdin from /dev/null unless options say otherwise. The tests' own process
// ignores SIGPIPE from then on, so that feeding a program that has gone
// fails a write instead of ending the tests.
SimRun RunBattleSim(const std::vector<std::string>& arguments, const RunOptions& options = {});

// Runs the battle-sim program on a terminal of that many columns, as a person
// at a terminal would, with COLUMNS unset; returns what the terminal showed,
// without carriage returns (every one, with keep_returns). With
// quiet_stdout, stdout goes to /dev/null and the terminal gets stderr alone.
// exit_status, when given, gets the status it ended with (128 + the signal
// that ended it). With ctrl_c_after, Ctrl-C is typed once the terminal has
// shown that text.
std::string RunOnTerminal(const std::vector<std::string>& arguments, unsigned short columns,
                          bool quiet_stdout = false, bool keep_returns = false,
                          int* exit_status = nullptr, const std::string& ctrl_c_after = "");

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
