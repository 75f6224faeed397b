// startup_bench: how long a program takes to start and end, and how much
// memory it holds, against a baseline in the same run. Each program is run
// RUNS times in turn with the other (so that a busy moment costs both alike),
// its output thrown away; reports the median and the fastest wall time, the
// median peak resident memory and the ratios of the first program to the
// baseline.
//
//   startup_bench RUNS BASELINE -- PROGRAM [ARGUMENT...]
//
// e.g. startup_bench 200 build-release/bench/minimal_program --
//      build-release/sim/battle-sim --version

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
  double milliseconds = 0;
  long resident_kib = 0;
};

// Runs argv once with stdout and stderr on /dev/null; false if it could not
// start or did not end with status 0.
bool RunOnce(const std::vector<char*>& argv, Run& run) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    std::fprintf(stderr, "startup_bench: cannot run %s: %s\n", argv[0], std::strerror(spawned));
    return false;
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  const auto end = std::chrono::steady_clock::now();
  run.milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
  run.resident_kib = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "startup_bench: %s did not end with status 0\n", argv[0]);
    return false;
  }
  return true;
}

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Figures {
  double median_ms;
  double fastest_ms;
  long resident_kib;
};

Figures FiguresOf(const std::vector<Run>& runs) {
  std::vector<double> times;
  std::vector<long> resident;
  for (const Run& run : runs) {
    times.push_back(run.milliseconds);
    resident.push_back(run.resident_kib);
  }
  return {Median(times), *std::min_element(times.begin(), times.end()), Median(resident)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
    std::fprintf(stderr, "usage: startup_bench RUNS BASELINE -- PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  if (runs < 1) {
    std::fprintf(stderr, "startup_bench: RUNS must be a whole number above 0, not '%s'\n", argv[1]);
    return 2;
  }
  const std::vector<char*> baseline = {argv[2], nullptr};
  std::vector<char*> program(argv + 4, argv + argc);
  program.push_back(nullptr);

  std::vector<Run> baseline_runs(static_cast<std::size_t>(runs));
  std::vector<Run> program_runs(static_cast<std::size_t>(runs));
  for (int i = 0; i < runs; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (!RunOnce(baseline, baseline_runs[at]) || !RunOnce(program, program_runs[at])) return 1;
  }
  const Figures base = FiguresOf(baseline_runs);
  const Figures tried = FiguresOf(program_runs);
  std::string command;
  for (int i = 4; i < argc; ++i) command += std::string(i > 4 ? " " : "") + argv[i];
  std::printf("%d runs each, in turn\n", runs);
  std::printf("%-40s median %6.2f ms, fastest %6.2f ms, %6ld KiB resident\n", argv[2],
              base.median_ms, base.fastest_ms, base.resident_kib);
  std::printf("%-40s median %6.2f ms, fastest %6.2f ms, %6ld KiB resident\n", command.c_str(),
              tried.median_ms, tried.fastest_ms, tried.resident_kib);
  std::printf("ratio: %.2f x the time (median), %.2f x (fastest), %.2f x the memory\n",
              tried.median_ms / base.median_ms, tried.fastest_ms / base.fastest_ms,
              static_cast<double>(tried.resident_kib) / static_cast<double>(base.resident_kib));
  return 0;
}
