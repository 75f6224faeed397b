#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "play/ChosenRandom.h"
#include "sim/RecordOptions.h"

namespace battle::sim {

enum class SimMode { kTrace, kStatistics, kWindow, kTerminal };

// battle-sim --trace (--random-file FILE | --seed S) [--pauses N]
struct TraceOptions {
  std::optional<std::string> random_file;
  std::optional<std::uint64_t> seed;
  // Stop after this many frames.
  std::optional<std::int64_t> pauses;
};

// battle-sim --games N [--seed S] [--jobs J] [--max-battles B] [--json]
struct StatsOptions {
  std::int64_t games = 0;
  std::uint64_t seed = 0;
  int jobs = 1;
  std::int64_t max_battles = 1'000'000;
  bool json = false;
};

// battle-sim (--window | --terminal) (--random-file FILE | --seed S) [--pause-ms M]
struct ChosenGameOptions {
  std::optional<std::string> random_file;
  std::uint64_t seed = 0;
  // Real milliseconds of one second of pause.
  int pause_ms = 1000;
};

struct SimOptions {
  SimMode mode = SimMode::kTrace;
  TraceOptions trace;
  StatsOptions stats;
  ChosenGameOptions watch;
  // Set for --record, whatever the mode.
  std::optional<RecordOptions> record;
};

// What to do instead of running: print help or the version (status 0), or
// refuse the command line (status 2). Both texts end with a newline when set.
struct CommandLineExit {
  int status = 0;
  std::string standard_output;
  std::string error_line;
};

// Writes the texts of exit to stdout and stderr and returns its status, or 1
// with a line on stderr when stdout cannot take them (a full disk).
int Finish(const CommandLineExit& exit);

using play::kBadUsageStatus;
inline constexpr std::int64_t kMostGames = 1'000'000;
inline constexpr int kMostJobs = 4096;
inline constexpr int kLongestPauseMs = 3'600'000;

// Reads the command line. default_jobs is what --jobs is when not given;
// --help wraps to HelpWidth().
std::variant<SimOptions, CommandLineExit> ParseCommandLine(int argc, const char* const* argv,
                                                           int default_jobs);

// A whole number written in plain decimal digits, from lowest to highest;
// nothing else (no sign, blank, exponent or hex) is accepted.
std::optional<std::uint64_t> ParseWholeNumber(const std::string& text, std::uint64_t lowest,
                                              std::uint64_t highest);

}  // namespace battle::sim
