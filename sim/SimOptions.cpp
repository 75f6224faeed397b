/*
 * Reads and checks the whole battle-sim command line, giving either the SimOptions of one mode or
 * a CommandLineExit with what to print and the status. ParseCommandLine declares the options, lets
 * CLI11 check single values, refuses leftovers, missing values and repeats, and then has CheckMode
 * pick the one mode asked for. The table from Modes ties each mode to its usage text, the options
 * it takes and the function that builds its SimOptions; help, refusals and checks read the same
 * table. The parser writes into an Arguments and a RecordArguments, which must stay in place until
 * the checks are done.
 */
#include "sim/SimOptions.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "platform/ShownText.h"
#include "platform/WholeNumber.h"
#include "sim/GameRecords.h"
#include "sim/HelpText.h"
#include "sim/HtmlReport.h"

namespace battle::sim {
namespace {

constexpr std::uint64_t kLargestSeed = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kLargestCount =
    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

// Every option, bound to where its value lands; an option not given stays
// empty (false).
struct Arguments {
  bool trace = false;
  bool window = false;
  bool terminal = false;
  bool lines = false;
  bool json = false;
  bool watch = false;
  bool channel = false;
  bool version = false;
  bool root = false;
  bool fullscreen = false;
  std::optional<std::string> random_file;
  // An optional keeps --seed 0 apart from no --seed, which NeedsOneSource and CheckViewer depend
  // on.
  std::optional<std::uint64_t> seed;
  std::optional<std::int64_t> pauses;
  std::optional<std::int64_t> games;
  std::optional<std::int64_t> first_game;
  std::optional<int> jobs;
  std::optional<std::int64_t> max_battles;
  std::optional<int> pause_ms;
  std::optional<std::int64_t> notable;
  std::optional<std::int64_t> max_pauses;
  std::optional<std::string> records;
  std::optional<std::string> report;
  std::optional<std::string> window_id;
  std::optional<int> display_index;
  // Read from the parser's results instead (CheckCompare, CheckMerge).
  std::vector<std::string> compare;
  std::vector<std::string> merge;
};

// X resource ids are 29 bits wide.
constexpr std::uint64_t kLargestWindowId = 0x1FFFFFFF;

// A window id as X tools print it: decimal, or hex after 0x.
std::optional<std::uint64_t> ParseWindowId(const std::string& text) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    std::uint64_t value = 0;
    for (std::size_t index = 2; index < text.size(); ++index) {
      const char digit = text[index];
      int nibble = -1;
      if (digit >= '0' && digit <= '9') nibble = digit - '0';
      if (digit >= 'a' && digit <= 'f') nibble = digit - 'a' + 10;
      if (digit >= 'A' && digit <= 'F') nibble = digit - 'A' + 10;
      // Tested before the multiplication: value is then at most 0x1FFFFFFF, and times 16 plus 15
      // gives at most 0x1FFFFFFFF, far inside 64 bits. Text of any length therefore cannot wrap
      // round to a small id.
      if (nibble < 0 || value > kLargestWindowId) return std::nullopt;
      value = value * 16 + static_cast<std::uint64_t>(nibble);
    }
    // The loop tests value only before each digit, so the result of the last digit is tested here,
    // along with 0x0, which is below the lowest id.
    if (value < 1 || value > kLargestWindowId) return std::nullopt;
    return value;
  }
  return ParseWholeNumber(text, 1, kLargestWindowId);
}

// The limits are written out here in both forms, 536870911 being 0x1fffffff, and must follow
// kLargestWindowId if it changes. CheckPlace uses the same words for a bad id in the environment.
std::string NotAWindowId(const std::string& text) {
  return "\"" + text + "\" is not a window id (1 to 536870911, or 0x1 to 0x1fffffff)";
}

// A value is taken only when one is there: "--seed" at the end of the line
// or before another option is left empty, and refused after the parse in our
// words rather than the parser's.
CLI::Option* Valued(CLI::Option* option) { return option->expected(0, 1); }

// Makes a CLI11 check from ParseWholeNumber: an empty result accepts the text, any other is the
// error. The bounds are captured by value because the check runs during the parse, long after this
// call. The empty description at the end keeps CLI11 from adding to the value name that HelpText
// prints.
CLI::Validator WholeNumber(std::uint64_t lowest, std::uint64_t highest) {
  return {[lowest, highest](const std::string& text) {
            if (ParseWholeNumber(text, lowest, highest)) return std::string{};
            return NotAWholeNumber(text, lowest, highest);
          },
          ""};
}

// Declares an option with a whole number as its value. The check sees the text before CLI11
// converts it to Number, so highest must fit Number: an optional int as target needs a bound
// within int, as 255 is for --display-index.
template <typename Number>
void AddNumber(CLI::App& app, const std::string& name, std::optional<Number>& target,
               const std::string& value_name, std::uint64_t lowest, std::uint64_t highest,
               const std::string& description) {
  Valued(app.add_option(name, target, description))
      ->type_name(value_name)
      ->check(WholeNumber(lowest, highest));
}

// The values --pause-ms takes in the mode the line asks for, and the words
// that say so when the range is that mode's own ("with --record, ").
struct PauseRange {
  std::uint64_t lowest = 0;
  std::uint64_t highest = kLongestPauseMs;
  std::string mode;
};

// Asks the parser which mode the line names. CLI11 checks values once the whole line is read, so
// --pause-ms 0 --channel and --channel --pause-ms 0 get the same refusal.
PauseRange PauseRangeOf(const CLI::App& app) {
  // A GIF's delay is bounded, and the channel's viewer cannot play without
  // waiting.
  if (app.count("--record") > 0) return {0, kLongestRecordedPauseMs, "with --record, "};
  if (app.count("--channel") > 0) return {1, kLongestPauseMs, "with --channel, "};
  return {};
}

// A flag takes no value: "--json=1" is refused like a value nobody asked for.
void AddFlag(CLI::App& app, const std::string& name, bool& target, const std::string& description) {
  app.add_flag(name, target, description)
      ->check(CLI::Validator(
          [](const std::string& text) {
            return text == "true" ? std::string{} : "takes no value (got " + QuotedText(text) + ")";
          },
          ""));
}

// Every option battle-sim knows, in the order --help lists them.
void DeclareOptions(CLI::App& app, Arguments& given, RecordArguments& record) {
  // CLI11 keeps references to the members of given and record, and the --pause-ms check keeps one
  // to app, so all three must outlive the parse and must not be moved.
  AddFlag(app, "--trace", given.trace,
          "Print every screen of one run: a frame at each pause and at the end.");
  Valued(app.add_option(
             "--random-file", given.random_file,
             "With --trace, --window, --terminal, --lines, --record or --watch: take the random "
             "numbers from FILE, one whole number k from 0 to 16777215 per line, "
             "standing for k / 16777216."))
      ->type_name("FILE");
  // An absent seed stays empty here rather than becoming 0: the modes that play one chosen game
  // must see whether it was given, and the others put in their own default later.
  AddNumber(app, "--seed", given.seed, "S", 0, kLargestSeed,
            "The generator's seed, 0 to 18446744073709551615 (default 0). With --games, --notable "
            "or --channel, game i plays from a seed made of S and i.");
  AddNumber(app, "--pauses", given.pauses, "N", 1, kLargestCount,
            "With --trace: stop after N frames.");
  AddNumber(app, "--games", given.games, "N", 1, static_cast<std::uint64_t>(kMostGames),
            "Play N whole games and print balance statistics.");
  AddNumber(app, "--first-game", given.first_game, "K", 0,
            static_cast<std::uint64_t>(kLastFirstGame),
            "With --games: play games K to K+N-1 of the seed's run instead of 0 to N-1 (default "
            "0), one shard of a run that --merge puts together.");
  AddNumber(app, "--jobs", given.jobs, "J", 1, kMostJobs,
            "With --games, --notable or --channel: games played at once (default: the number of "
            "cores).");
  // The defaults named in these help texts are applied by the Check functions, not by the parser,
  // so a changed default must be changed in the words as well.
  AddNumber(app, "--max-battles", given.max_battles, "B", 1, kLargestCount,
            "With --games: a game still going after B battles stops there (default 1000000).");
  AddFlag(app, "--json", given.json,
          "With --games or --merge: print the statistics as one JSON object.");
  Valued(app.add_option("--records", given.records,
                        "With --games: also write one line per game, in game order, to FILE: "
                        "comma-separated values under a header when FILE ends in .csv, one JSON "
                        "object per line when it ends in .jsonl. FILE must not exist yet."))
      ->type_name("FILE");
  Valued(app.add_option("--report", given.report,
                        "With --games or --merge: also write the statistics as one HTML page, "
                        "with bars and histograms, to FILE.html (refused if it exists, but with "
                        "--overwrite)."))
      ->type_name("FILE.html");
  AddFlag(app, "--window", given.window,
          "Play one chosen game in the game's window, with its keys and closing.");
  AddFlag(app, "--terminal", given.terminal,
          "Play one chosen game in this terminal, as --window does in the window. With --watch "
          "or --channel: show the viewer in this terminal instead of its window.");
  AddFlag(app, "--lines", given.lines,
          "Play one chosen game as plain lines for a screen reader or a braille display: each "
          "frame's lines of the .txt battle log (without its first line) on stdout as the game "
          "reaches them, a pause of the game between them that a key cuts short when stdin is a "
          "terminal, and the closing prompt at the end, which waits for a key only on a "
          "terminal.");
  // The range is the mode's: the same words for any value out of it.
  Valued(app.add_option("--pause-ms", given.pause_ms,
                        "With --window, --terminal, --lines, --record or --channel: real "
                        "milliseconds of one second of pause (default 1000; 0 does not wait, but "
                        "with --channel; --record takes at most 600000)."))
      ->type_name("M")
      ->check(CLI::Validator(
          [&app](const std::string& text) {
            // Found when a value is checked, not when the option is declared, since the mode is
            // not known before the line is read.
            const PauseRange range = PauseRangeOf(app);
            if (ParseWholeNumber(text, range.lowest, range.highest)) return std::string{};
            return range.mode + NotAWholeNumber(text, range.lowest, range.highest);
          },
          ""));
  // Declared here so that the --record options take their place in --help and in GivenOptions,
  // both of which follow the order of declaration.
  DeclareRecordOptions(app, record);
  Valued(app.add_option("--window-id", given.window_id,
                        "With --channel: draw into the X window ID (decimal, or hex after 0x) "
                        "that is there already, as a screen saver module does; with neither this "
                        "nor --root, the window XSCREENSAVER_WINDOW names when it is set."))
      ->type_name("ID")
      ->check(CLI::Validator(
          [](const std::string& text) {
            return ParseWindowId(text) ? std::string{} : NotAWindowId(text);
          },
          ""));
  AddFlag(app, "--root", given.root, "With --channel: draw into the display's root window.");
  AddFlag(app, "--fullscreen", given.fullscreen,
          "With --watch or --channel: open the viewer's window on the whole screen.");
  AddNumber(app, "--display-index", given.display_index, "N", 0, 255,
            "With --watch or --channel: open the viewer's window on screen N (0 is the first).");
  AddFlag(app, "--watch", given.watch,
          "Show one game, the same one its trace shows, in a viewer that the keys below steer.");
  AddNumber(app, "--notable", given.notable, "N", 1, static_cast<std::uint64_t>(kMostGames),
            "Play N games and print the most notable with their seeds and moments. With "
            "--channel: the games to choose from (default 1000).");
  AddFlag(app, "--channel", given.channel,
          "Show the notable games one after another in the viewer, each from shortly before its "
          "moment.");
  AddNumber(app, "--max-pauses", given.max_pauses, "N", 1,
            static_cast<std::uint64_t>(kMostViewerPauses),
            "With --watch, --notable or --channel: a game still going after N frames is watched "
            "up to there (default 100000).");
  app.add_option("--compare", given.compare,
                 "Print the figures of two saved outputs of --games --json side by side, with "
                 "their differences, and exit with status 1 when one differs significantly, 0 "
                 "when none does.")
      ->type_name("A.json B.json");
  app.add_option("--merge", given.merge,
                 "Add up saved outputs of --games --json that are shards of one run (the same "
                 "seed, --max-battles and build; --first-game K --games N each, every game in "
                 "exactly one) and print the statistics of that run, as it prints them itself.")
      ->type_name("A.json B.json ...");
  AddFlag(app, "-V,--version", given.version,
          "Print the version, the licence and the font's, and exit.");
}

using Checked = std::variant<SimOptions, CommandLineExit>;

// Equal answers mean that both were given or neither. A given --seed 0 counts as given.
std::optional<CommandLineExit> NeedsOneSource(const std::string& mode, const Arguments& given) {
  if (given.random_file.has_value() == given.seed.has_value()) {
    return Refuse(mode + " needs exactly one of --random-file FILE and --seed S");
  }
  return std::nullopt;
}

Checked CheckTrace(const Arguments& given) {
  if (auto refusal = NeedsOneSource("--trace", given)) return *refusal;
  SimOptions options;
  options.mode = SimMode::kTrace;
  options.trace = {given.random_file, given.seed, given.pauses};
  return options;
}

// --report's page: a name that ends in .html, and --overwrite only with it.
std::optional<CommandLineExit> CheckReport(const Arguments& given, bool overwrite) {
  // --overwrite also belongs to --record, so for --games and --merge it has to be tied to the one
  // file it may replace.
  if (overwrite && !given.report) return Refuse("--overwrite needs --report FILE.html here");
  if (!given.report) return std::nullopt;
  const std::string& path = *given.report;
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the name is the whole path. For
  // out/run.html it is run.html.
  const std::string name = path.substr(path.rfind('/') + 1);
  // Five is the length of .html: a name must have something before the ending, and the size test
  // keeps size() - 5 from wrapping on a shorter one.
  if (name.size() <= 5 || name.compare(name.size() - 5, 5, ".html") != 0) {
    return Refuse("--report " + QuotedText(path) + ": the name must end in .html");
  }
  return std::nullopt;
}

Checked CheckStatistics(const Arguments& given, bool overwrite, int default_jobs) {
  if (auto refusal = CheckReport(given, overwrite)) return *refusal;
  if (given.records) {
    const std::string& path = *given.records;
    if (!RecordsFormatOf(path)) {
      return Refuse("--records " + QuotedText(path) + ": the name must end in .csv or .jsonl");
    }
    struct stat status {};
    // lstat looks at the name itself, so a symbolic link that leads nowhere still counts as
    // existing. Any failure of lstat lets the path through, so a directory that is not there is
    // not reported at this point.
    if (::lstat(path.c_str(), &status) == 0) {
      return Refuse("--records " + QuotedText(path) +
                    ": the file exists, and battle-sim does not overwrite it");
    }
  }
  SimOptions options;
  options.mode = SimMode::kStatistics;
  // games is set here: this check runs only for the mode that --games chose, and an empty value
  // was refused before. The values go in by position, so a change in the order of StatsOptions
  // must be made here too. ParseCommandLine fills in command_line afterwards.
  options.stats = {*given.games,
                   given.first_game.value_or(0),
                   given.seed.value_or(0),
                   given.jobs.value_or(default_jobs),
                   given.max_battles.value_or(StatsOptions{}.max_battles),
                   given.json,
                   given.records,
                   given.report,
                   overwrite,
                   {}};
  return options;
}

// Shared by --window, --terminal and --lines, which differ here only in the mode and the name a
// refusal shows. A seed of 0 is put in when a file was given, as NeedsOneSource lets only one
// source through.
Checked CheckChosenGame(SimMode mode, const std::string& flag, const Arguments& given) {
  if (auto refusal = NeedsOneSource(flag, given)) return *refusal;
  SimOptions options;
  options.mode = mode;
  options.chosen_game = {given.random_file, given.seed.value_or(0),
                         given.pause_ms.value_or(ChosenGameOptions{}.pause_ms)};
  return options;
}

// Where the viewer goes, or why the places asked for do not go together.
std::variant<ViewerPlace, CommandLineExit> CheckPlace(const Arguments& given) {
  ViewerPlace place;
  place.fullscreen = given.fullscreen;
  place.display_index = given.display_index;
  place.root = given.root;
  if (given.window_id) place.window_id = ParseWindowId(*given.window_id);
  // Collects the options that each claim a place of their own. --fullscreen and --display-index go
  // together, so they add one entry between them: --fullscreen --display-index 1 is one place,
  // while --root --fullscreen is two and is refused with both names.
  std::vector<std::string> places;
  if (given.terminal) places.emplace_back("--terminal");
  if (given.window_id) places.emplace_back("--window-id");
  if (given.root) places.emplace_back("--root");
  if (given.fullscreen || given.display_index) {
    places.emplace_back(given.fullscreen ? "--fullscreen" : "--display-index");
  }
  if (places.size() > 1) {
    return Refuse(places[0] + " and " + places[1] +
                  " do not go together: the viewer shows in one place");
  }
  // The way a screen saver daemon starts its modules: the window in the
  // environment, when the line names no place.
  if (places.empty()) {
    const char* saver_window = std::getenv(kSaverWindowVariable);
    // An empty variable counts as unset. A value that is there must be an id, or the start is
    // refused instead of opening a window elsewhere.
    if (saver_window != nullptr && *saver_window != '\0') {
      place.window_id = ParseWindowId(saver_window);
      if (!place.window_id) {
        return Refuse(std::string(kSaverWindowVariable) + ": " + NotAWindowId(saver_window));
      }
    }
  }
  return place;
}

// A fresh game each time a screen saver starts the channel: the clock's
// nanoseconds.
std::uint64_t SeedFromClock() {
  // Dividing a duration by one nanosecond gives a plain count, whatever the tick of system_clock
  // is.
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch() /
                                    std::chrono::nanoseconds(1));
}

// --watch, --notable and --channel: whatever the mode does not take stays at
// its default.
Checked CheckViewer(SimMode mode, const Arguments& given, int default_jobs) {
  // Only --watch shows a game that the user names; the other two pick from many games and can do
  // without a seed.
  if (mode == SimMode::kWatch) {
    if (auto refusal = NeedsOneSource("--watch", given)) return *refusal;
  }
  SimOptions options;
  options.mode = mode;
  const ViewerOptions defaults;
  // Filled by position, with an empty place and the default pause, which the end of this function
  // replaces for --watch and --channel. The defaults are read from a fresh ViewerOptions, so they
  // are not written a second time here.
  options.viewer = {given.random_file,
                    given.seed.value_or(defaults.seed),
                    given.terminal,
                    given.max_pauses.value_or(defaults.max_pauses),
                    given.notable.value_or(defaults.games),
                    given.jobs.value_or(default_jobs),
                    {},
                    defaults.pause_ms};
  // Leaves before CheckPlace: --notable opens no viewer, so neither a place nor the saver's
  // variable concerns it.
  if (mode == SimMode::kNotable) return options;
  auto place = CheckPlace(given);
  if (auto* refusal = std::get_if<CommandLineExit>(&place)) return *refusal;
  options.viewer.place = std::get<ViewerPlace>(place);
  // Must follow the line above, since GivenWindow asks the place just stored. A seed on the line
  // is kept.
  if (options.viewer.place.GivenWindow() && !given.seed) options.viewer.seed = SeedFromClock();
  options.viewer.pause_ms = given.pause_ms.value_or(defaults.pause_ms);
  return options;
}

// Every file given, as the line gave them: the parser keeps the last two of
// more, and a repeated --compare adds its own.
Checked CheckCompare(const CLI::App& app) {
  const std::vector<std::string>& files = app.get_option("--compare")->results();
  if (files.size() != 2 || files[0].empty() || files[1].empty()) {
    return Refuse("--compare takes two files, A.json B.json, once");
  }
  SimOptions options;
  options.mode = SimMode::kCompare;
  options.compare = {files[0], files[1]};
  return options;
}

// The files, however many --merge took them.
Checked CheckMerge(const CLI::App& app, const Arguments& given, bool overwrite) {
  const std::vector<std::string>& files = app.get_option("--merge")->results();
  // std::any_of is false for an empty list, which is why files.empty() is asked as well.
  if (files.empty() || std::any_of(files.begin(), files.end(),
                                   [](const std::string& file) { return file.empty(); })) {
    return Refuse("--merge takes one or more files, A.json B.json ...");
  }
  SimOptions options;
  options.mode = SimMode::kMerge;
  if (auto refusal = CheckReport(given, overwrite)) return *refusal;
  options.merge = {files, given.json, given.report, overwrite, {}};
  return options;
}

// What battle-sim can do: the option that chooses each mode, its line of the
// usage, the other options it takes, and how its options are checked once
// every value is known to be well formed and each option is one the mode
// takes. A new mode is a row here and its options declared in DeclareOptions.
// A mode's option may also be another mode's: --terminal goes with --watch,
// --notable N with --channel.
struct Mode {
  // Written as CLI11 returns it from get_name, with both dashes, because CheckMode and Takes
  // compare the two as text.
  std::string option;
  std::string usage;
  // An option missing here is refused with this mode, even if check would read it.
  std::vector<std::string> takes;
  std::function<Checked(const CLI::App&, const Arguments&, int default_jobs)> check;
};

// The rows that need the arguments of --record keep a reference to record, so it must outlive the
// returned list. They read it only when check runs, after the parse has filled it. The order of
// the rows is the order in the usage text and in refusals.
std::vector<Mode> Modes(const RecordArguments& record) {
  return {
      {"--trace",
       "--trace (--random-file FILE | --seed S) [--pauses N]",
       {"--random-file", "--seed", "--pauses"},
       [](const CLI::App&, const Arguments& given, int) { return CheckTrace(given); }},
      {"--games",
       "--games N [--first-game K] [--seed S] [--jobs J] [--max-battles B] [--json] "
       "[--records FILE] [--report FILE.html [--overwrite]]",
       {"--first-game", "--seed", "--jobs", "--max-battles", "--json", "--records", "--report",
        "--overwrite"},
       [&record](const CLI::App&, const Arguments& given, int default_jobs) {
         // --overwrite is declared with the --record options, so its flag is in record and not in
         // given.
         return CheckStatistics(given, record.overwrite, default_jobs);
       }},
      {"--window",
       "--window (--random-file FILE | --seed S) [--pause-ms M]",
       {"--random-file", "--seed", "--pause-ms"},
       [](const CLI::App&, const Arguments& given, int) {
         return CheckChosenGame(SimMode::kWindow, "--window", given);
       }},
      {"--terminal",
       "--terminal (--random-file FILE | --seed S) [--pause-ms M]",
       {"--random-file", "--seed", "--pause-ms"},
       [](const CLI::App&, const Arguments& given, int) {
         return CheckChosenGame(SimMode::kTerminal, "--terminal", given);
       }},
      {"--lines",
       "--lines (--random-file FILE | --seed S) [--pause-ms M]",
       {"--random-file", "--seed", "--pause-ms"},
       [](const CLI::App&, const Arguments& given, int) {
         return CheckChosenGame(SimMode::kLines, "--lines", given);
       }},
      {"--record",
       "--record OUT (--random-file FILE | --seed S) [--format F] [--pause-ms M] [--speed X] "
       "[--from K] [--to L] [--loop] [--at N] [--scale K] [--overwrite]",
       {"--random-file", "--seed", "--pause-ms", "--speed", "--format", "--from", "--to", "--loop",
        "--at", "--scale", "--overwrite"},
       [&record](const CLI::App& app, const Arguments&, int) {
         return CheckRecordCommand(app, record);
       }},
      {"--watch",
       "--watch (--random-file FILE | --seed S) [--terminal | --fullscreen] [--display-index N] "
       "[--max-pauses N]",
       {"--random-file", "--seed", "--terminal", "--max-pauses", "--fullscreen", "--display-index"},
       [](const CLI::App&, const Arguments& given, int default_jobs) {
         return CheckViewer(SimMode::kWatch, given, default_jobs);
       }},
      {"--notable",
       "--notable N [--seed S] [--jobs J] [--max-pauses N]",
       {"--seed", "--jobs", "--max-pauses"},
       [](const CLI::App&, const Arguments& given, int default_jobs) {
         return CheckViewer(SimMode::kNotable, given, default_jobs);
       }},
      {"--channel",
       "--channel [--notable N] [--seed S] [--jobs J] [--max-pauses N] [--pause-ms M] "
       "[--terminal | --fullscreen | --window-id ID | --root] [--display-index N]",
       {"--notable", "--seed", "--jobs", "--terminal", "--max-pauses", "--pause-ms", "--fullscreen",
        "--display-index", "--window-id", "--root"},
       [](const CLI::App&, const Arguments& given, int default_jobs) {
         return CheckViewer(SimMode::kChannel, given, default_jobs);
       }},
      {"--compare",
       "--compare A.json B.json",
       {},
       [](const CLI::App& app, const Arguments&, int) { return CheckCompare(app); }},
      {"--merge",
       "--merge A.json B.json ... [--json] [--report FILE.html [--overwrite]]",
       {"--json", "--report", "--overwrite"},
       [&record](const CLI::App& app, const Arguments& given, int) {
         return CheckMerge(app, given, record.overwrite);
       }},
  };
}

// "a, b and c" (or "a, b or c").
std::string Listed(const std::vector<std::string>& items, const std::string& last_joint) {
  std::string list;
  for (std::size_t index = 0; index < items.size(); ++index) {
    // The joint goes before the last item only: two items give "a or b", and a single one stands
    // alone.
    if (index > 0) list += index + 1 == items.size() ? last_joint : ", ";
    list += items[index];
  }
  return list;
}

std::string ModeList(const std::vector<Mode>& modes, const std::string& last_joint) {
  std::vector<std::string> names;
  for (const Mode& mode : modes) {
    // "--games N [--seed S] ..." is listed as "--games N".
    const std::string& usage = mode.usage;
    // Cuts before the first bracket and the space ahead of it: in the usage of --trace the bracket
    // is at index 8, so 7 characters are kept. A usage with no bracket, as --compare has, gives
    // npos - 1, longer than the text, and substr keeps it all.
    names.push_back(usage.substr(0, usage.find_first_of("([") - 1));
  }
  return Listed(names, last_joint);
}

bool Takes(const Mode& mode, const std::string& option) {
  return std::find(mode.takes.begin(), mode.takes.end(), option) != mode.takes.end();
}

// "--jobs goes with --games, --notable or --channel, not --watch".
CommandLineExit RefuseMisplaced(const std::vector<Mode>& modes, const std::string& option,
                                const Mode& chosen) {
  // Apart from --help and --version, which end the run before this, each option that chooses no
  // mode is in the takes of at least one row, so the list is not empty. A new option must join a
  // row to keep the sentence whole.
  std::vector<std::string> owners;
  for (const Mode& mode : modes) {
    if (Takes(mode, option)) owners.push_back(mode.option);
  }
  return Refuse(option + " goes with " + Listed(owners, " or ") + ", not " + chosen.option);
}

// The modes the line asks for. A mode's option given with a mode that takes
// it is that mode's option: --watch --terminal asks for --watch alone.
std::vector<const Mode*> AskedModes(const CLI::App& app, const std::vector<Mode>& modes) {
  std::vector<const Mode*> given;
  for (const Mode& mode : modes) {
    if (app.count(mode.option) > 0) given.push_back(&mode);
  }
  std::vector<const Mode*> asked;
  for (const Mode* mode : given) {
    // For --channel --notable 5 both are in given; --channel takes --notable, so only --channel is
    // asked for. Two rows that took each other would both drop out, so takes must not run both
    // ways between modes.
    const bool taken = std::any_of(given.begin(), given.end(), [mode](const Mode* other) {
      return Takes(*other, mode->option);
    });
    if (!taken) asked.push_back(mode);
  }
  return asked;
}

// The long name of each option given on the line, in the order declared.
std::vector<std::string> GivenOptions(const CLI::App& app) {
  std::vector<std::string> given;
  for (const CLI::Option* option : app.get_options()) {
    if (option->count() > 0) given.push_back(option->get_name());
  }
  return given;
}

// Settles the mode, then the options around it, then the values together. The functions in the
// table can rely on this order: when they run, their mode is the only one asked for and no option
// foreign to it is on the line.
Checked CheckMode(const CLI::App& app, const std::vector<Mode>& modes, const Arguments& given,
                  int default_jobs) {
  const std::vector<const Mode*> asked = AskedModes(app, modes);
  if (asked.empty())
    return Refuse("nothing to do: give " + ModeList(modes, " or ") + " (see --help)");
  if (asked.size() > 1) {
    return Refuse(asked[0]->option + " and " + asked[1]->option +
                  " do not go together: choose one of " + ModeList(modes, " and "));
  }
  const Mode* chosen = asked.front();
  const std::vector<std::string> options = GivenOptions(app);
  for (const std::string& option : options) {
    if (option != chosen->option && !Takes(*chosen, option)) {
      return RefuseMisplaced(modes, option, *chosen);
    }
  }
  return chosen->check(app, given, default_jobs);
}

// An argument the parser left over: an option it does not know, or a word
// that is no option's value.
CommandLineExit RefuseLeftOver(const std::string& argument) {
  // A digit after the dash means a negative number such as -5, which is a stray word and not an
  // option. A lone - is a word too.
  const bool looks_like_option =
      argument.size() > 1 && argument[0] == '-' && (argument[1] < '0' || argument[1] > '9');
  if (looks_like_option) {
    // Drops the value, so --foo=3 is refused as --foo. If nothing but dashes is left, as from
    // --=3, the whole argument is shown.
    std::string name = argument.substr(0, argument.find('='));
    if (name == "-" || name == "--") name = argument;
    return Refuse(ShownFileName(name) + ": no such option (see --help)");
  }
  return Refuse(QuotedText(argument) + ": an argument outside any option (see --help)");
}

// Builds the help from the declared options and the table of modes, so a new row or option appears
// without a change here.
std::string HelpText(const CLI::App& app, const std::vector<Mode>& modes, int width) {
  std::string text = Wrap(app.get_description(), width, 0, 0);
  text += "\nUsage:\n";
  for (const Mode& mode : modes) text += Wrap("battle-sim " + mode.usage, width, 2, 6, true);
  text += Wrap("battle-sim --help | --version", width, 2, 6, true);
  text += "\nOptions:\n";
  // Descriptions in a column of their own when there is room, else under
  // their option.
  const bool side_by_side = width >= 60;
  constexpr int kColumn = 24;
  for (const CLI::Option* option : app.get_options()) {
    std::string names;
    for (const std::string& name : option->get_snames()) names += "-" + name + ", ";
    // Takes the first long name without a test, so each option declared must have one.
    names += "--" + option->get_lnames().front();
    if (option->get_items_expected_max() > 0) names += " " + option->get_type_name();
    const std::string head = "  " + names;
    // Two spaces at least must part the names from the text. For --seed S the head is 10
    // characters, and 12 fits in 24; a head of 23 or more gets a line of its own.
    if (side_by_side && head.size() + 2 <= kColumn) {
      const std::string body = Wrap(option->get_description(), width, kColumn, kColumn);
      // Counts on Wrap to start body with kColumn spaces: the head takes the place of as many of
      // them, which keeps the text in its column.
      text += head + body.substr(head.size());
    } else if (side_by_side) {
      text += head + "\n" + Wrap(option->get_description(), width, kColumn, kColumn);
    } else {
      text += head + "\n" + Wrap(option->get_description(), width, 6, 6);
    }
  }
  const std::string footer_text = app.get_footer();
  // A view into footer_text, which is why that text is kept in a variable.
  std::string_view footer = footer_text;
  while (!footer.empty()) {
    // The last paragraph has no blank line after it: find gives npos, and std::min turns that into
    // the end of the text. The same clamp below keeps remove_prefix from running past the end,
    // which is undefined.
    const std::size_t end = std::min(footer.find("\n\n"), footer.size());
    text += "\n" + Wrap(footer.substr(0, end), width, 0, 0);
    footer.remove_prefix(std::min(end + 2, footer.size()));
  }
  return text;
}

// The version and the commit are macros and must be string literals, as they are joined to their
// neighbours at compile time.
constexpr const char* kVersionText =
    "battle-sim " BATTLE_SIM_VERSION ", of the battle game (commit " BATTLE_SIM_COMMIT
    ")\n"
    "Licence: GPL-2.0-or-later, the GNU General Public License, version 2 or later.\n"
    "Font: the glyphs are GNU Unifont's, GPL-2.0-or-later.\n"
    "This is free software: you may change and share it. There is NO WARRANTY.\n";

}  // namespace

// Builds a refusal with nothing for stdout, the bad usage status and a single line for stderr. The
// prefix and the newline are added here, so messages come without them.
CommandLineExit Refuse(const std::string& message) {
  // The values in the message are quoted already; this keeps anything else
  // from outside (CLI11's own words about an option) to one plain line.
  return CommandLineExit{kBadUsageStatus, "", "battle-sim: " + PrintableText(message) + "\n"};
}

std::string NotAWholeNumber(const std::string& text, std::uint64_t lowest, std::uint64_t highest) {
  return QuotedText(text) + " is not a whole number from " + std::to_string(lowest) + " to " +
         std::to_string(highest);
}

// The checks come in a fixed order: single values during the parse, then words the parser left
// over, then missing and repeated values, then --version, and last the mode as a whole. CheckMode
// and the functions it calls build on the earlier checks, so they must stay last.
std::variant<SimOptions, CommandLineExit> ParseCommandLine(int argc, const char* const* argv,
                                                           int default_jobs) {
  CLI::App app{
      "battle-sim runs the battle game on a headless screen at full speed, to trace one run "
      "frame by frame, to gather balance statistics over many games or to find the notable ones; "
      "or plays one chosen game in the game's window or in the terminal, records it, or shows it "
      "in a viewer that steps, seeks and changes speed.",
      "battle-sim"};
  app.footer(
      "A game ends when the party is beaten at level 40 or more. Once every boss has been met "
      "and no Thorns is left, the party can no longer be beaten: such a game would go on for "
      "ever, so --games stops it there and counts it as still going, and --trace goes on until "
      "--pauses stops it.\n\n"
      "Keys of --watch and --channel: Space pause/resume, + and - speed, Right/Left one frame, "
      "Page Down/Up chapters, Home/End first/last frame, g NUMBER Enter go to a frame, ? "
      "keys, q quit.\n\n"
      "Bad arguments exit with status 2 and one line on stderr.");
  app.set_help_flag("-h,--help", "Print this help and exit.");
  // A repeated option is refused below, naming it.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // Unknown options and stray words are refused below, naming them.
  app.allow_extras();
  Arguments given;
  RecordArguments record;
  DeclareOptions(app, given, record);
  // Every valued option takes its value only when one is there (see Valued).
  for (CLI::Option* option : app.get_options()) {
    // Runs after all options are declared, so it also reaches those of DeclareRecordOptions, which
    // do not call Valued. --compare and --merge are set again below; this loop after them would
    // cut them to one file.
    if (option->get_items_expected_max() > 0) Valued(option);
  }
  // --compare takes two files; fewer are refused in our words (CheckCompare).
  app.get_option("--compare")->expected(0, 2);
  // --merge takes any number, up to the next option.
  app.get_option("--merge")->expected(0, CLI::detail::expected_max_vector_size);
  const std::vector<Mode> modes = Modes(record);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp is itself a ParseError, so its handler has to come first, or --help would end as
    // a refusal.
    return CommandLineExit{0, HelpText(app, modes, HelpWidth()), ""};
  } catch (const CLI::ParseError& error) {
    // Every value check above words its own refusal, after the option's name.
    return Refuse(error.what());
  }
  // Past "--" every word is an argument, never an option; battle-sim takes
  // none.
  bool past_marker = false;
  for (const std::string& left_over : app.remaining()) {
    if (left_over == "--" && !past_marker) {
      // The first -- only marks the place: a line that ends with it passes, and a second one is an
      // argument like any other.
      past_marker = true;
    } else if (past_marker) {
      return Refuse(QuotedText(left_over) + ": an argument outside any option (see --help)");
    } else {
      return RefuseLeftOver(left_over);
    }
  }
  for (const CLI::Option* option : app.get_options()) {
    // --compare and --merge count their files themselves.
    if (option->get_name() == "--compare" || option->get_name() == "--merge") continue;
    const bool valued = option->get_items_expected_max() > 0;
    // An option given without a value has an empty text as its last result. Refusing it here lets
    // the later checks take a given option as one with a value, as CheckStatistics does for
    // --games.
    if (valued && option->count() > 0 && option->results().back().empty()) {
      return Refuse(option->get_name() + " needs a value " + option->get_type_name());
    }
    if (option->count() > 1) return Refuse(option->get_name() + " is given more than once");
  }
  // Comes before CheckMode, so --version needs no mode, but after the checks above: --version with
  // an unknown option is still refused.
  if (given.version) return CommandLineExit{0, kVersionText, ""};
  Checked checked = CheckMode(app, modes, given, default_jobs);
  if (auto* options = std::get_if<SimOptions>(&checked)) {
    // Set whatever the mode is, because the functions in the table do not see argc and argv.
    options->stats.command_line = options->merge.command_line = ShownCommandLine(argc, argv);
  }
  return checked;
}

int Finish(const CommandLineExit& exit) {
  std::fputs(exit.standard_output.c_str(), stdout);
  // Flushes so that a write that failed, on a full disk for example, shows now and not after the
  // status has been chosen. Such a failure replaces the status with 1 and leaves the error line
  // out.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "battle-sim: cannot write to stdout: %s\n", std::strerror(errno));
    return 1;
  }
  std::fputs(exit.error_line.c_str(), stderr);
  return exit.status;
}

}  // namespace battle::sim
