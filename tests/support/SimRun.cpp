/*
 * Runs battle-sim as a child process and hands its output and end status back to the tests. The
 * captured path lays out pipes, argument and environment arrays and limits before forking, so the
 * child only wires up descriptors, signals and limits and then execs. The parent meanwhile feeds
 * stdin from a thread, waits, and reads the captured text back from files in a scratch directory.
 * The terminal path reads a pseudo-terminal until it closes and reaps the child afterwards.
 */
#include "tests/support/SimRun.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace battle::sim::test {

namespace {

// NULL-terminated pointers into words, as exec wants them.
std::vector<char*> PointersTo(std::vector<std::string>& words) {
  // The pointers borrow the strings' own buffers, so words must outlive the result and stay
  // unchanged until exec.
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
      // The '=' stays in the name so that only a whole name matches: "HOME=/tmp" replaces
      // "HOME=/root" but leaves "HOMEPAGE=x" alone.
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
  // Added last and without the display filter, so a DISPLAY given in options.environment gets
  // through even with without_display.
  variables.insert(variables.end(), options.environment.begin(), options.environment.end());
  return variables;
}

// Sanitizers reserve terabytes of address space for their shadow memory: a
// cap on it cannot run such a build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang tells of the sanitizer through __has_feature, GCC through the __SANITIZE_ADDRESS__ macro.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// What the child of a fork exits with when it cannot become the program.
constexpr int kCannotStartStatus = 127;

// Waits for the child to end and returns its wait status; past a non-zero
// deadline it is killed and hung is set.
int WaitFor(pid_t pid, std::chrono::milliseconds deadline, bool& hung) {
  int status = 0;
  if (deadline.count() == 0) {
    while (waitpid(pid, &status, 0) < 0) {
    }
    return status;
  }
  const auto end = std::chrono::steady_clock::now() + deadline;
  // With WNOHANG, waitpid returns 0 while the child still runs, so the loop polls about every 5
  // ms.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      hung = true;
      kill(pid, SIGKILL);
      // SIGKILL cannot be caught, so this wait is short; it reaps the child and picks up the
      // status that shows the signal.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status;
}

// A pipe's two ends, both closed on exec; throws when there is none to be had.
void MakePipe(int (&ends)[2]) {
  // Without close-on-exec the program would inherit the writing end of its own stdin pipe and
  // could not see end of input. The copies dup2 makes in the child lose the flag and survive the
  // exec.
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
}

}  // namespace

SimRun RunBattleSim(const std::vector<std::string>& arguments, const RunOptions& options) {
  std::signal(SIGPIPE, SIG_IGN);
  const ScratchDirectory scratch;
  const std::string out_path =
      options.stdout_path.empty() ? scratch.Path() + "/stdout" : options.stdout_path;
  const std::string err_path = scratch.Path() + "/stderr";
  int stdin_pipe[2] = {-1, -1};
  if (options.feed_stdin) MakePipe(stdin_pipe);
  int stdout_pipe[2] = {-1, -1};
  if (options.stdout_reader_gone) {
    MakePipe(stdout_pipe);
    // Closed before the fork, so no reader exists by the time the program first writes.
    close(stdout_pipe[0]);
  }
  std::vector<std::string> words{BATTLE_SIM_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // The strings and pointer arrays are built before the fork because allocating in the child could
  // wait forever on a lock another thread held.
  std::vector<std::string> variables = Environment(options);
  const std::vector<char*> argv = PointersTo(words);
  const std::vector<char*> envp = PointersTo(variables);
  const bool capped = options.address_space_mib > 0 && !kSanitized;
  // MiB to bytes: 64 << 20 is 67108864. Soft and hard limits are equal, so an unprivileged program
  // cannot raise its own cap.
  const rlimit cap{options.address_space_mib << 20, options.address_space_mib << 20};
  const rlimit file_cap{options.file_size_kib << 10, options.file_size_kib << 10};

  // Other threads may be running: the child calls only what is safe after a
  // fork until it execs.
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot start " BATTLE_SIM_PATH);
  if (pid == 0) {
    const int in = stdin_pipe[0] >= 0 ? stdin_pipe[0] : open("/dev/null", O_RDONLY);
    const int out = stdout_pipe[1] >= 0
                        ? stdout_pipe[1]
                        : open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // An ignored signal stays ignored across exec, and the parent ignores SIGPIPE, so the default
    // action has to be restored explicitly.
    struct sigaction pipe_action {};
    pipe_action.sa_handler = options.sigpipe_ignored ? SIG_IGN : SIG_DFL;
    struct sigaction size_action {};
    size_action.sa_handler = SIG_IGN;
    if (in < 0 || out < 0 || err < 0 || dup2(in, STDIN_FILENO) < 0 ||
        dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 ||
        sigaction(SIGPIPE, &pipe_action, nullptr) != 0 ||
        (capped && setrlimit(RLIMIT_AS, &cap) != 0) ||
        (options.file_size_kib > 0 && (sigaction(SIGXFSZ, &size_action, nullptr) != 0 ||
                                       setrlimit(RLIMIT_FSIZE, &file_cap) != 0))) {
      // _exit skips the exit handlers and stdio buffers copied from the test process, which exit
      // would run and flush a second time.
      _exit(kCannotStartStatus);
    }
    execve(BATTLE_SIM_PATH, argv.data(), envp.data());
    _exit(kCannotStartStatus);
  }
  if (stdout_pipe[1] >= 0) close(stdout_pipe[1]);
  std::thread feeder;
  if (stdin_pipe[0] >= 0) {
    // With the parent's copy closed, the program holds the last reading end. Its exit then fails a
    // blocked feeder write instead of leaving the join below stuck.
    close(stdin_pipe[0]);
    feeder = std::thread([&options, fd = stdin_pipe[1]] {
      options.feed_stdin(fd);
      // Gives the program end of input once it has read what is left in the pipe.
      close(fd);
    });
  }
  SimRun run;
  const int status = WaitFor(pid, options.deadline, run.hung);
  // The program has gone: the feeder's next write fails, and it returns.
  if (feeder.joinable()) feeder.join();
  // Follows the shell's convention: a run killed by SIGKILL (9) gives 137, one ended by SIGPIPE
  // (13) gives 141.
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (options.stdout_path.empty() && !options.stdout_reader_gone) run.out = ReadFile(out_path);
  run.err = ReadFile(err_path);
  // Status 127 with nothing on stderr is taken as the child's own failure before or at exec; with
  // a message it counts as the program's result.
  if (run.exit_status == kCannotStartStatus && run.err.empty()) {
    throw std::runtime_error("cannot start " BATTLE_SIM_PATH);
  }
  return run;
}

std::string RunOnTerminal(const std::vector<std::string>& arguments, unsigned short columns,
                          bool quiet_stdout, bool keep_returns, int* exit_status,
                          const std::string& ctrl_c_after) {
  std::vector<std::string> words{BATTLE_SIM_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  const std::vector<char*> argv = PointersTo(words);
  winsize size{};
  size.ws_col = columns;
  size.ws_row = 24;
  int terminal = -1;
  // The child becomes a session leader with this terminal as its controlling one, which is what
  // lets a typed Ctrl-C reach it as a signal.
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
  if (pid < 0) throw std::runtime_error("cannot open a terminal");
  if (pid == 0) {
    unsetenv("COLUMNS");
    const int null = open("/dev/null", O_WRONLY);
    if (quiet_stdout && null >= 0) dup2(null, STDOUT_FILENO);
    execv(BATTLE_SIM_PATH, argv.data());
    _exit(127);
  }
  std::string shown;
  char buffer[4096];
  ssize_t got = 0;
  // Ends with EIO once the program has ended and closed its side.
  bool interrupted = ctrl_c_after.empty();
  // The output is drained before waitpid, since a program blocked on a full terminal buffer would
  // not end.
  while ((got = read(terminal, buffer, sizeof buffer)) > 0) {
    shown.append(buffer, static_cast<std::size_t>(got));
    // Searches everything shown so far, because the text may arrive split over two reads.
    if (!interrupted && shown.find(ctrl_c_after) != std::string::npos) {
      // The terminal turns it into SIGINT for the program.
      interrupted = write(terminal, "\x03", 1) == 1;
    }
  }
  close(terminal);
  int status = 0;
  waitpid(pid, &status, 0);
  if (exit_status != nullptr) {
    *exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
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
  std::error_code ignored;
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDirectory::Write(const std::string& name, const std::string& contents) const {
  std::string path = path_ + "/" + name;
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete before its path is returned.
  std::ofstream(path, std::ios::binary) << contents;
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream contents;
  // A file that cannot be opened yields an empty string, not an error.
  contents << file.rdbuf();
  return contents.str();
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a newline still counts, while a closing newline adds no empty line:
    // "a\n\nb\n" gives "a", "" and "b".
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace battle::sim::test
