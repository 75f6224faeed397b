#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>

#include "frontends/FrontEnds.h"
#include "play/ChosenRandom.h"
#include "sim/CompareMode.h"
#include "sim/MergeMode.h"
#include "sim/RecordOptions.h"

namespace battle::sim {

enum class SimMode {
  kTrace,
  kStatistics,
  kWindow,
  kTerminal,
  kLines,
  kRecord,
  kWatch,
  kNotable,
  kChannel,
  kCompare,
  kMerge
};

// battle-sim --trace (--random-file FILE | --seed S) [--pauses N]
struct TraceOptions {
  std::optional<std::string> random_file;
  std::optional<std::uint64_t> seed;
  // Stop after this many frames.
  std::optional<std::int64_t> pauses;
};

// battle-sim --games N [--first-game K] [--seed S] [--jobs J] [--max-battles B]
//            [--json] [--records FILE] [--report FILE.html [--overwrite]]
struct StatsOptions {
  std::int64_t games = 0;
  // Plays games K to K + N - 1 of the seed's run: one shard of it.
  std::int64_t first_game = 0;
  std::uint64_t seed = 0;
  int jobs = 1;
  std::int64_t max_battles = 1'000'000;
  bool json = false;
  // A new file, named *.csv or *.jsonl, for one line per game.
  std::optional<std::string> records;
  // The page of --report, which may replace a file with overwrite.
  std::optional<std::string> report;
  bool overwrite = false;
  // The line as given, for the page.
  std::string command_line;
};

// battle-sim (--window | --terminal | --lines) (--random-file FILE | --seed S)
//            [--pause-ms M]
struct ChosenGameOptions {
  std::optional<std::string> random_file;
  std::uint64_t seed = 0;
  // Real milliseconds of one second of pause.
  int pause_ms = 1000;
};

// About 200 MB of film and a few seconds of recording at most.
inline constexpr std::int64_t kMostViewerPauses = 1'000'000;

// battle-sim --watch (--random-file FILE | --seed S) [--terminal | --fullscreen
//            --display-index N] [--max-pauses N]
// battle-sim --notable N [--seed S] [--jobs J] [--max-pauses N]
// battle-sim --channel [--notable N] [--seed S] [--jobs J] [--max-pauses N]
//            [--pause-ms M] [--terminal | --fullscreen --display-index N |
//            --window-id ID | --root]
struct ViewerOptions {
  // --watch: the game's; --notable and --channel: the run's, as with --games.
  std::optional<std::string> random_file;
  std::uint64_t seed = 0;
  bool terminal = false;
  // A game still going after this many frames is watched up to there.
  std::int64_t max_pauses = 100'000;
  // The games --notable and --channel choose from, and how many at once.
  std::int64_t games = 1000;
  int jobs = 1;
  // Where the window goes: a window of its own, or one that is there already
  // (--window-id, --root, XSCREENSAVER_WINDOW).
  ViewerPlace place;
  // --channel: real milliseconds of one second of pause at the normal speed.
  int pause_ms = 1000;
};

// The variable through which a screen saver daemon hands its module the
// window to draw into.
inline constexpr const char* kSaverWindowVariable = "XSCREENSAVER_WINDOW";

// The mode asked for, and the options of that mode; the others keep their
// defaults.
struct SimOptions {
  SimMode mode = SimMode::kTrace;
  TraceOptions trace;
  StatsOptions stats;
  ChosenGameOptions chosen_game;
  RecordOptions record;
  ViewerOptions viewer;
  CompareOptions compare;
  MergeOptions merge;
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
// So that the number of the last game of a shard always fits.
inline constexpr std::int64_t kLastFirstGame =
    std::numeric_limits<std::int64_t>::max() - kMostGames;
inline constexpr int kMostJobs = 4096;
inline constexpr int kLongestPauseMs = 3'600'000;
// A GIF's delay holds at most 655.35 seconds: --record takes less.
inline constexpr int kLongestRecordedPauseMs = 600'000;

// The refusal of a command line: status 2 and "battle-sim: message" on
// stderr, on one line.
CommandLineExit Refuse(const std::string& message);

// How every option refuses a number: "\"12x\" is not a whole number from 1 to
// 1000000", after the option's name.
std::string NotAWholeNumber(const std::string& text, std::uint64_t lowest, std::uint64_t highest);

// Reads the command line. default_jobs is what --jobs is when not given;
// --help wraps to HelpWidth().
std::variant<SimOptions, CommandLineExit> ParseCommandLine(int argc, const char* const* argv,
                                                           int default_jobs);

}  // namespace battle::sim
