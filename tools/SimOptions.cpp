/*
 * Turns the command line into checked options for one mode, or into an exit with its text and
 * status. CLI11 only splits the arguments and stores the values as text; the presence of each
 * valued option is noted afterwards. One checker per mode then refuses options that belong
 * elsewhere and converts the numbers within their ranges. The first problem found ends the
 * parsing, so a refusal carries a single message.
 */
#include "tools/SimOptions.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <limits>

namespace battle::sim {
namespace {

constexpr std::uint64_t kLargestSeed = std::numeric_limits<std::uint64_t>::max();
// Numbers are parsed as unsigned 64-bit; this limit keeps counts from turning negative when they
// are cast to std::int64_t.
constexpr std::uint64_t kLargestCount =
    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

CommandLineExit Refuse(std::string message) {
  // A refusal must stay on one line, but the message may quote an argument or a parser error that
  // contains line breaks.
  for (char& character : message) {
    if (character == '\n' || character == '\r') character = ' ';
  }
  return CommandLineExit{kBadUsageStatus, "", "battle-sim: " + message + "\n"};
}

// The value of option name, or a refusal naming the allowed range.
template <typename Number>
std::variant<Number, CommandLineExit> ValueOf(const std::string& name, const std::string& text,
                                              std::uint64_t lowest, std::uint64_t highest) {
  // The cast keeps the value only if highest fits in Number, so each caller must pass a limit that
  // suits its type.
  if (const auto value = ParseWholeNumber(text, lowest, highest)) {
    return static_cast<Number>(*value);
  }
  return Refuse(name + ": \"" + text + "\" is not a whole number from " + std::to_string(lowest) +
                " to " + std::to_string(highest));
}

// Valued options are kept as text so that range checks and their wording happen here, not in
// CLI11's own conversions.
struct RawArguments {
  bool trace = false;
  bool window = false;
  bool terminal = false;
  bool version = false;
  bool json = false;
  std::string random_file;
  std::string seed;
  std::string pauses;
  std::string games;
  std::string jobs;
  std::string max_battles;
  std::string pause_ms;
  // Which of the valued options appeared, even with an empty value.
  bool has_random_file = false;
  bool has_seed = false;
  bool has_pauses = false;
  bool has_games = false;
  bool has_jobs = false;
  bool has_max_battles = false;
  bool has_pause_ms = false;
};

// Must run after app.parse, since the counts come from the parsed arguments. An option given with
// an empty value still counts as given, and its empty text is then refused where a number is
// expected.
void NoteWhatWasGiven(const CLI::App& app, RawArguments& raw) {
  raw.has_random_file = app.count("--random-file") > 0;
  raw.has_seed = app.count("--seed") > 0;
  raw.has_pauses = app.count("--pauses") > 0;
  raw.has_games = app.count("--games") > 0;
  raw.has_jobs = app.count("--jobs") > 0;
  raw.has_max_battles = app.count("--max-battles") > 0;
  raw.has_pause_ms = app.count("--pause-ms") > 0;
}

// CLI11 keeps references to the members of raw and fills them during parsing, so raw has to
// outlive the parse. The names must match those looked up in NoteWhatWasGiven.
void DeclareOptions(CLI::App& app, RawArguments& raw) {
  app.add_flag("--trace", raw.trace,
               "Print every screen of one run: a frame at each pause and at the end");
  app.add_option("--random-file", raw.random_file,
                 "With --trace, --window or --terminal: take the random numbers from FILE, one "
                 "whole number k from 0 to 16777215 per line, standing for k / 16777216")
      ->type_name("FILE");
  app.add_option("--seed", raw.seed,
                 "The generator's seed, 0 to 18446744073709551615 (with --games: game i plays "
                 "from a seed made of S and i; default 0)")
      ->type_name("S");
  app.add_option("--pauses", raw.pauses, "With --trace: stop after N frames")->type_name("N");
  // There is no separate flag for statistics: giving this option is what selects that mode.
  app.add_option("--games", raw.games, "Play N whole games and print balance statistics")
      ->type_name("N");
  app.add_option("--jobs", raw.jobs, "With --games: games played at once (default: the cores)")
      ->type_name("J");
  app.add_option("--max-battles", raw.max_battles,
                 "With --games: a game still going after B battles stops there (default "
                 "1000000)")
      ->type_name("B");
  app.add_flag("--json", raw.json, "With --games: print the statistics as one JSON object");
  app.add_flag("--window", raw.window,
               "Play one chosen game in the game's window, with its keys and closing");
  app.add_flag("--terminal", raw.terminal,
               "Play one chosen game in this terminal, as --window does in the window");
  app.add_option("--pause-ms", raw.pause_ms,
                 "With --window or --terminal: real milliseconds of one second of pause "
                 "(default 1000; 0 does not wait)")
      ->type_name("M");
  app.add_flag("--version", raw.version, "Print the version and exit");
}

std::variant<SimOptions, CommandLineExit> CheckTrace(const RawArguments& raw) {
  SimOptions options;
  options.mode = SimMode::kTrace;
  // Options of other modes are refused rather than ignored, so a mistaken command does not quietly
  // run something else.
  if (raw.has_jobs || raw.has_max_battles || raw.json) {
    return Refuse("--jobs, --max-battles and --json belong to --games, not --trace");
  }
  if (raw.has_pause_ms) return Refuse("--pause-ms belongs to --window, not --trace");
  // Equal flags mean both or neither was given, so this one test refuses both cases.
  if (raw.has_random_file == raw.has_seed) {
    return Refuse("--trace needs exactly one of --random-file FILE and --seed S");
  }
  if (raw.has_random_file) options.trace.random_file = raw.random_file;
  if (raw.has_seed) {
    auto seed = ValueOf<std::uint64_t>("--seed", raw.seed, 0, kLargestSeed);
    if (auto* refusal = std::get_if<CommandLineExit>(&seed)) return *refusal;
    options.trace.seed = std::get<std::uint64_t>(seed);
  }
  // Without --pauses the limit stays unset, and RunTrace then never stops the run by its frame
  // count.
  if (raw.has_pauses) {
    auto pauses = ValueOf<std::int64_t>("--pauses", raw.pauses, 1, kLargestCount);
    if (auto* refusal = std::get_if<CommandLineExit>(&pauses)) return *refusal;
    options.trace.pauses = std::get<std::int64_t>(pauses);
  }
  return options;
}

std::variant<SimOptions, CommandLineExit> CheckStatistics(const RawArguments& raw,
                                                          int default_jobs) {
  SimOptions options;
  options.mode = SimMode::kStatistics;
  if (raw.has_random_file || raw.has_pauses || raw.has_pause_ms) {
    return Refuse("--random-file, --pauses and --pause-ms do not belong to --games");
  }
  StatsOptions& stats = options.stats;
  // The caller comes here only when --games was given, so the text needs no presence check. Zero
  // games are refused.
  auto games = ValueOf<std::int64_t>("--games", raw.games, 1, kMostGames);
  if (auto* refusal = std::get_if<CommandLineExit>(&games)) return *refusal;
  stats.games = std::get<std::int64_t>(games);
  // The seed is optional here, unlike in the modes that play one chosen game; without it the
  // default in StatsOptions stands.
  if (raw.has_seed) {
    auto seed = ValueOf<std::uint64_t>("--seed", raw.seed, 0, kLargestSeed);
    if (auto* refusal = std::get_if<CommandLineExit>(&seed)) return *refusal;
    stats.seed = std::get<std::uint64_t>(seed);
  }
  // The caller's default holds unless --jobs replaces it with a value from 1 to kMostJobs.
  stats.jobs = default_jobs;
  if (raw.has_jobs) {
    auto jobs = ValueOf<int>("--jobs", raw.jobs, 1, kMostJobs);
    if (auto* refusal = std::get_if<CommandLineExit>(&jobs)) return *refusal;
    stats.jobs = std::get<int>(jobs);
  }
  if (raw.has_max_battles) {
    auto battles = ValueOf<std::int64_t>("--max-battles", raw.max_battles, 1, kLargestCount);
    if (auto* refusal = std::get_if<CommandLineExit>(&battles)) return *refusal;
    stats.max_battles = std::get<std::int64_t>(battles);
  }
  stats.json = raw.json;
  return options;
}

// --window, or --terminal with the same options.
std::variant<SimOptions, CommandLineExit> CheckWindow(const RawArguments& raw,
                                                      SimMode mode = SimMode::kWindow) {
  SimOptions options;
  options.mode = mode;
  // Used only in the messages, so that a refusal names the flag the user typed.
  const std::string flag = mode == SimMode::kTerminal ? "--terminal" : "--window";
  if (raw.has_jobs || raw.has_max_battles || raw.json || raw.has_pauses) {
    return Refuse("--jobs, --max-battles, --json and --pauses do not belong to " + flag);
  }
  // As with --trace, the game must have exactly one source of random numbers; giving both or
  // neither is refused.
  if (raw.has_random_file == raw.has_seed) {
    return Refuse(flag + " needs exactly one of --random-file FILE and --seed S");
  }
  WatchOptions& watch = options.watch;
  if (raw.has_random_file) watch.random_file = raw.random_file;
  if (raw.has_seed) {
    auto seed = ValueOf<std::uint64_t>("--seed", raw.seed, 0, kLargestSeed);
    if (auto* refusal = std::get_if<CommandLineExit>(&seed)) return *refusal;
    watch.seed = std::get<std::uint64_t>(seed);
  }
  if (raw.has_pause_ms) {
    // Unlike the counts, this range starts at 0, which means that pauses do not wait.
    auto pause_ms = ValueOf<int>("--pause-ms", raw.pause_ms, 0, kLongestPauseMs);
    if (auto* refusal = std::get_if<CommandLineExit>(&pause_ms)) return *refusal;
    watch.pause_ms = std::get<int>(pause_ms);
  }
  return options;
}

}  // namespace

std::optional<std::uint64_t> ParseWholeNumber(const std::string& text, std::uint64_t lowest,
                                              std::uint64_t highest) {
  // Refuses empty text, signs and leading blanks before any conversion. Leading zeros pass, so
  // "007" reads as 7.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  std::uint64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
  // The whole text must be used up: "12x" stops at the x and is refused. A value past 64 bits,
  // such as 18446744073709551616, sets error instead of wrapping round.
  if (error != std::errc{} || stop != end) return std::nullopt;
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

// Settles the questions in a fixed order: help and syntax errors, then the version, then
// recording, then the choice among the remaining modes. Only then are that mode's own options
// checked.
std::variant<SimOptions, CommandLineExit> ParseCommandLine(int argc, const char* const* argv,
                                                           int default_jobs) {
  CLI::App app{
      "battle-sim: runs the battle game on a headless screen at full speed, to trace one run "
      "frame by frame or to gather balance statistics over many games; or plays one chosen game "
      "in the game's window or in the terminal.",
      "battle-sim"};
  app.footer(
      "Usage:\n"
      "  battle-sim --trace (--random-file FILE | --seed S) [--pauses N]\n"
      "  battle-sim --games N [--seed S] [--jobs J] [--max-battles B] [--json]\n"
      "  battle-sim --window (--random-file FILE | --seed S) [--pause-ms M]\n"
      "  battle-sim --terminal (--random-file FILE | --seed S) [--pause-ms M]\n"
      "  battle-sim --record OUT (--random-file FILE | --seed S) [--format F] [--pause-ms M]\n"
      "             [--from K] [--to L]\n"
      "\n"
      "A game ends when the party is beaten at level 40 or more. Once every boss has been met\n"
      "and no Thorns is left, the party can no longer be beaten: such a game would go on for\n"
      "ever, so --games stops it there and counts it as still going, and --trace goes on\n"
      "until --pauses stops it.\n"
      "\n"
      "Bad arguments exit with status 2 and one line on stderr.");
  // Both argument structs are bound to app by reference and are filled in by the parse below.
  RawArguments raw;
  DeclareOptions(app, raw);
  RecordArguments record;
  DeclareRecordOptions(app, record);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError, so its handler has to come first; otherwise a request
    // for help would be refused as a bad command.
    return CommandLineExit{0, app.help(), ""};
  } catch (const CLI::ParseError& error) {
    return Refuse(error.what());
  }
  NoteWhatWasGiven(app, raw);
  // Answered before the modes are looked at, so --version also works without a mode or next to
  // several.
  if (raw.version) return CommandLineExit{0, "battle-sim " BATTLE_SIM_VERSION "\n", ""};
  // Recording is decided before the modes are counted, so its command goes to CheckRecordCommand
  // whatever other mode flags it carries.
  if (RecordWasAsked(app)) return CheckRecordCommand(app, record);
  // Adds the flags up as 0 or 1: --trace with --games 5 makes 2 and is refused. A sum of 0 passes
  // and reaches the refusal at the end.
  if (int{raw.trace} + int{raw.has_games} + int{raw.window} + int{raw.terminal} > 1) {
    return Refuse("choose one of --trace, --games N, --window and --terminal");
  }
  if (raw.trace) return CheckTrace(raw);
  if (raw.window) return CheckWindow(raw);
  if (raw.terminal) return CheckWindow(raw, SimMode::kTerminal);
  if (raw.has_games) return CheckStatistics(raw, default_jobs);
  return Refuse("nothing to do: give --trace, --games N, --window or --terminal (see --help)");
}

}  // namespace battle::sim
