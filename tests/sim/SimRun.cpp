/*
 * Runs the battle-sim program as a child process for the tests and collects what it printed.
 * RunBattleSim sends stdout and stderr to two files in a scratch directory and reads them once the
 * child has ended, while RunOnTerminal gives the child a pseudo-terminal and reads from it as the
 * child writes. Both build the argument list the same way, with the program's path as its first
 * word. The scratch directory and the file helpers also serve tests directly.
 */
#include "SimRun.h"

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// POSIX leaves the declaration of this variable to the program that uses it.
extern char** environ;

namespace battle::sim::test {

namespace {

// NULL-terminated pointers into words, as exec wants them.
std::vector<char*> PointersTo(std::vector<std::string>& words) {
  // The pointers lead into words, which must outlive them and stay unchanged until the program has
  // started.
  std::vector<char*> pointers;
  pointers.reserve(words.size() + 1);
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::vector<std::string> Environment(const RunOptions& options) {
  std::vector<std::string> variables;
  const auto replaced = [&](const std::string& text) {
    for (const std::string& added : options.environment) {
      // The name keeps its "=", so that "A=1" replaces "A=2" but leaves "AB=2" alone. Entries must
      // therefore be of the form NAME=value.
      const std::string name = added.substr(0, added.find('=') + 1);
      if (text.rfind(name, 0) == 0) return true;
    }
    return false;
  };
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string text = *variable;
    const bool display = text.rfind("DISPLAY=", 0) == 0 || text.rfind("WAYLAND_DISPLAY=", 0) == 0;
    if (!(options.without_display && display) && !replaced(text)) variables.push_back(text);
  }
  // Added after the filter, so a DISPLAY given in the options is kept even with without_display.
  variables.insert(variables.end(), options.environment.begin(), options.environment.end());
  return variables;
}

// Waits for the child to end and returns its wait status; past a non-zero
// deadline it is killed and hung is set.
int WaitFor(pid_t pid, std::chrono::milliseconds deadline, bool& hung) {
  int status = 0;
  if (deadline.count() == 0) {
    // A negative return, as when a signal interrupts the wait, is tried again.
    while (waitpid(pid, &status, 0) < 0) {
    }
    return status;
  }
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      hung = true;
      kill(pid, SIGKILL);
      // Blocks until the killed child is reaped, which also fills in status and leaves no zombie
      // behind.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status;
}

}  // namespace

SimRun RunBattleSim(const std::vector<std::string>& arguments, const RunOptions& options) {
  // Must live until both files are read, as its destructor removes them. With files instead of
  // pipes, the child cannot block on a full pipe while WaitFor waits.
  const ScratchDirectory scratch;
  const std::string out_path = scratch.Path() + "/stdout";
  const std::string err_path = scratch.Path() + "/stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const std::string& stdout_path =
      options.standard_output.empty() ? out_path : options.standard_output;
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdout_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> words{BATTLE_SIM_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<std::string> variables = Environment(options);
  const std::vector<char*> argv = PointersTo(words);
  const std::vector<char*> envp = PointersTo(variables);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, BATTLE_SIM_PATH, &actions, nullptr, argv.data(), envp.data());
  // Comes before the check, so that the actions are released when the start fails too.
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " BATTLE_SIM_PATH);
  SimRun run;
  const int status = WaitFor(pid, options.deadline, run.hung);
  // Death by a signal follows the shell's convention: SIGKILL, number 9, gives 137.
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // With standard_output set, out_path was never created, and ReadFile returns an empty string for
  // it.
  run.out = ReadFile(out_path);
  run.err = ReadFile(err_path);
  return run;
}

std::string RunOnTerminal(const std::vector<std::string>& arguments, unsigned short columns,
                          bool quiet_stdout, bool keep_returns) {
  std::vector<std::string> words{BATTLE_SIM_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  const std::vector<char*> argv = PointersTo(words);
  winsize size{};
  size.ws_col = columns;
  size.ws_row = 24;
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
  if (pid < 0) throw std::runtime_error("cannot open a terminal");
  if (pid == 0) {
    // Without this, an inherited COLUMNS could contradict the width set in size.
    unsetenv("COLUMNS");
    const int null = open("/dev/null", O_WRONLY);
    if (quiet_stdout && null >= 0) dup2(null, STDOUT_FILENO);
    execv(BATTLE_SIM_PATH, argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and buffered output copied from
    // the test process.
    _exit(127);
  }
  std::string shown;
  char buffer[4096];
  ssize_t got = 0;
  // Ends with EIO once the program has ended and closed its side.
  while ((got = read(terminal, buffer, sizeof buffer)) > 0) {
    shown.append(buffer, static_cast<std::size_t>(got));
  }
  close(terminal);
  int status = 0;
  // Waiting comes after the read loop: a child with much to print could otherwise block on a full
  // terminal and never end.
  waitpid(pid, &status, 0);
  // The terminal ends each line with "\r\n".
  if (!keep_returns) std::erase(shown, '\r');
  return shown;
}

ScratchDirectory::ScratchDirectory() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "battle-sim-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch dir");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  // Taking the error code keeps remove_all from throwing out of the destructor when the removal
  // fails.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDirectory::Write(const std::string& name, const std::string& contents) const {
  std::string path = path_ + "/" + name;
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(path, std::ios::binary) << contents;
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

std::vector<std::string> SplitLines(const std::string& text) {
  // A final newline adds no empty line, but an inner one is kept: "a\n\nb\n" gives "a", "" and
  // "b". Empty text gives no lines.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace battle::sim::test
