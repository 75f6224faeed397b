#include "SimRun.h"

#include <fcntl.h>
#include <spawn.h>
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
  std::vector<char*> pointers;
  pointers.reserve(words.size() + 1);
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::vector<std::string> Environment(bool without_display) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string text = *variable;
    const bool display = text.rfind("DISPLAY=", 0) == 0 || text.rfind("WAYLAND_DISPLAY=", 0) == 0;
    if (!(without_display && display)) variables.push_back(text);
  }
  return variables;
}

// Waits for the child to end and returns its wait status; past a non-zero
// deadline it is killed and hung is set. usage gets what it used.
int WaitFor(pid_t pid, std::chrono::milliseconds deadline, bool& hung, rusage& usage) {
  int status = 0;
  if (deadline.count() == 0) {
    while (wait4(pid, &status, 0, &usage) < 0) {
    }
    return status;
  }
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      hung = true;
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status;
}

// A pipe's two ends, both closed on exec; throws when there is none to be had.
void MakePipe(int (&ends)[2]) {
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
}

}  // namespace

SimRun RunBattleSim(const std::vector<std::string>& arguments, const RunOptions& options) {
  std::signal(SIGPIPE, SIG_IGN);
  const ScratchDirectory scratch;
  const std::string out_path =
      options.stdout_path.empty() ? scratch.Path() + "/stdout" : options.stdout_path;
  const std::string err_path = scratch.Path() + "/stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int stdin_pipe[2] = {-1, -1};
  if (options.feed_stdin) {
    MakePipe(stdin_pipe);
    posix_spawn_file_actions_adddup2(&actions, stdin_pipe[0], STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  int stdout_pipe[2] = {-1, -1};
  if (options.stdout_reader_gone) {
    MakePipe(stdout_pipe);
    close(stdout_pipe[0]);
    posix_spawn_file_actions_adddup2(&actions, stdout_pipe[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  if (!options.sigpipe_ignored) sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  std::vector<std::string> words{BATTLE_SIM_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<std::string> variables = Environment(options.without_display);
  const std::vector<char*> argv = PointersTo(words);
  const std::vector<char*> envp = PointersTo(variables);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, BATTLE_SIM_PATH, &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (stdout_pipe[1] >= 0) close(stdout_pipe[1]);
  std::thread feeder;
  if (stdin_pipe[0] >= 0) {
    close(stdin_pipe[0]);
    if (spawned == 0) {
      feeder = std::thread([&options, fd = stdin_pipe[1]] {
        options.feed_stdin(fd);
        close(fd);
      });
    } else {
      close(stdin_pipe[1]);
    }
  }
  if (spawned != 0) throw std::runtime_error("cannot start " BATTLE_SIM_PATH);
  SimRun run;
  rusage usage{};
  const int status = WaitFor(pid, options.deadline, run.hung, usage);
  // The program has gone: the feeder's next write fails, and it returns.
  if (feeder.joinable()) feeder.join();
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.peak_resident_kib = usage.ru_maxrss;
  if (options.stdout_path.empty() && !options.stdout_reader_gone) run.out = ReadFile(out_path);
  run.err = ReadFile(err_path);
  return run;
}

ScratchDirectory::ScratchDirectory() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "battle-sim-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch dir");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDirectory::Write(const std::string& name, const std::string& contents) const {
  std::string path = path_ + "/" + name;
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
