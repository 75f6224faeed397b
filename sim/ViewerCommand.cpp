#include "sim/ViewerCommand.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <limits>
#include <string_view>

#include "play/ChosenRandom.h"
#include "screen/OpponentNames.h"
#include "sim/Notable.h"
#include "viewer/ViewerFilm.h"
#include "viewer/ViewerRun.h"

namespace battle::sim {
namespace {

using viewer::Chapter;
using viewer::RunViewer;
using viewer::ViewerEnd;
using viewer::ViewerFilm;
using viewer::ViewerStart;

// How many frames before its moment a channel starts a game at the latest,
// and how long it stays after the moment.
constexpr std::int64_t kLeadFrames = 10;
constexpr std::int64_t kFramesAfterMoment = 10;

CommandLineExit Refuse(std::string message) {
  for (char& character : message) {
    if (character == '\n' || character == '\r') character = ' ';
  }
  return CommandLineExit{sim::kBadUsageStatus, "", "battle-sim: " + message + "\n"};
}

struct Raw {
  bool watch = false;
  bool channel = false;
  bool terminal = false;
  std::string notable;
  std::string random_file;
  std::string seed;
  std::string jobs;
  std::string max_pauses;
};

// The number in text, or a refusal naming option and the range.
std::variant<std::uint64_t, CommandLineExit> Number(const std::string& option,
                                                    const std::string& text, std::uint64_t lowest,
                                                    std::uint64_t highest) {
  if (const auto value = sim::ParseWholeNumber(text, lowest, highest)) return *value;
  return Refuse(option + ": \"" + text + "\" is not a whole number from " + std::to_string(lowest) +
                " to " + std::to_string(highest));
}

}  // namespace

bool WantsViewer(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--watch" || argument == "--channel" || argument == "--notable" ||
        argument.starts_with("--notable=")) {
      return true;
    }
  }
  return false;
}

std::variant<ViewerOptions, CommandLineExit> ParseViewerCommandLine(int argc,
                                                                    const char* const* argv,
                                                                    int default_jobs) {
  CLI::App app{"battle-sim: watch any game from any point, or find the notable games",
               "battle-sim"};
  Raw raw;
  app.add_flag("--watch", raw.watch, "Watch one game, with pause, speed, steps and chapters");
  app.add_option("--notable", raw.notable, "Play N games and print the most notable")
      ->type_name("N");
  app.add_flag("--channel", raw.channel, "Show the notable games one after another");
  app.add_flag("--terminal", raw.terminal, "With --watch or --channel: in this terminal");
  app.add_option("--random-file", raw.random_file, "With --watch: the game of this random file")
      ->type_name("FILE");
  app.add_option("--seed", raw.seed, "The game's seed (with --notable: the run's)")->type_name("S");
  app.add_option("--jobs", raw.jobs, "With --notable or --channel: games played at once")
      ->type_name("J");
  app.add_option("--max-pauses", raw.max_pauses,
                 "A game still going after N frames is watched up to there (default 100000)")
      ->type_name("N");
  app.footer(
      "Usage:\n"
      "  battle-sim --watch (--random-file FILE | --seed S) [--terminal] [--max-pauses N]\n"
      "  battle-sim --notable N [--seed S] [--jobs J] [--max-pauses N]\n"
      "  battle-sim --channel [--notable N] [--seed S] [--jobs J] [--terminal]\n"
      "\n"
      "Keys: Space pause/resume, + and - speed, Right/Left one frame, Page Down/Up chapters,\n"
      "Home/End first/last frame, g NUMBER Enter go to a frame, q quit.");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return CommandLineExit{0, app.help(), ""};
  } catch (const CLI::ParseError& error) {
    return Refuse(error.what());
  }
  ViewerOptions options;
  const bool has_notable = app.count("--notable") > 0;
  const bool has_seed = app.count("--seed") > 0;
  const bool has_file = app.count("--random-file") > 0;
  const bool has_jobs = app.count("--jobs") > 0;
  if (int{raw.watch} + int{raw.channel} + int{has_notable && !raw.channel} != 1) {
    return Refuse("choose one of --watch, --notable N and --channel");
  }
  if (raw.watch) {
    options.mode = ViewerOptions::Mode::kWatch;
    if (has_file == has_seed)
      return Refuse("--watch needs exactly one of --random-file FILE and --seed S");
    if (has_jobs) return Refuse("--jobs does not belong to --watch");
    if (has_file) options.random_file = raw.random_file;
  } else {
    options.mode = raw.channel ? ViewerOptions::Mode::kChannel : ViewerOptions::Mode::kNotable;
    if (has_file) return Refuse("--random-file belongs to --watch");
    if (raw.terminal && !raw.channel) return Refuse("--terminal does not belong to --notable");
  }
  if (has_seed) {
    auto seed = Number("--seed", raw.seed, 0, std::numeric_limits<std::uint64_t>::max());
    if (auto* refusal = std::get_if<CommandLineExit>(&seed)) return *refusal;
    options.seed = std::get<std::uint64_t>(seed);
  }
  if (has_notable) {
    auto games = Number("--notable", raw.notable, 1, sim::kMostGames);
    if (auto* refusal = std::get_if<CommandLineExit>(&games)) return *refusal;
    options.games = static_cast<std::int64_t>(std::get<std::uint64_t>(games));
  }
  options.jobs = default_jobs;
  if (has_jobs) {
    auto jobs = Number("--jobs", raw.jobs, 1, sim::kMostJobs);
    if (auto* refusal = std::get_if<CommandLineExit>(&jobs)) return *refusal;
    options.jobs = static_cast<int>(std::get<std::uint64_t>(jobs));
  }
  if (app.count("--max-pauses") > 0) {
    auto pauses = Number("--max-pauses", raw.max_pauses, 1, kMostViewerPauses);
    if (auto* refusal = std::get_if<CommandLineExit>(&pauses)) return *refusal;
    options.max_pauses = static_cast<std::int64_t>(std::get<std::uint64_t>(pauses));
  }
  options.terminal = raw.terminal;
  return options;
}

namespace {

std::unique_ptr<ViewerDisplay> Open(const ViewerOptions& options, FrontEndTable front_ends) {
  const FrontEnd& front_end =
      front_ends(options.terminal ? FrontEndKind::kTerminal : FrontEndKind::kWindow);
  std::string error;
  std::unique_ptr<ViewerDisplay> display = front_end.open_viewer(error);
  if (!display) std::fprintf(stderr, "battle-sim: %s: %s\n", front_end.cannot_open, error.c_str());
  return display;
}

int Watch(const ViewerOptions& options, FrontEndTable front_ends) {
  play::ChosenRandom random;
  if (!random.Open(options.random_file, options.seed)) return sim::kBadUsageStatus;
  const ViewerFilm film = ViewerFilm::Record(random.TakeSource(), options.max_pauses);
  // A random file with a bad line further on is refused as a whole, and one
  // that ran dry before the first frame leaves nothing to watch: either is
  // said in one line, and no window opens.
  if (random.Refused() || film.Frames() == 0) {
    const int file_status = random.Finish(
        film.Play().ran_out, film.Frames() == 0 ? "before its first frame: nothing to watch"
                                                : "after " + std::to_string(film.Frames()) +
                                                      " frames, so none is shown");
    return file_status != 0 ? file_status : 1;
  }
  int status = 0;
  {
    const auto display = Open(options, front_ends);
    if (!display) return 1;
    RunViewer(film, *display, ViewerStart{});
    status = display->ExitStatus();
  }
  // Once the terminal is put back, so that the line stays in sight.
  random.Finish(film.Play().ran_out,
                "after " + std::to_string(film.Frames()) + " frames, which are shown");
  return status;
}

// What makes the game notable, short enough for the status line.
std::string ChannelLabel(NotableGame::Kind kind) {
  switch (kind) {
    case NotableGame::Kind::kPrimeEvilsSoonest:
      return std::string(OpponentName(kBossTable.back().boss)) + " soonest";
    case NotableGame::Kind::kLongest:
      return "longest";
    case NotableGame::Kind::kShortest:
      return "shortest";
    case NotableGame::Kind::kHighestLevel:
      return "highest level";
    case NotableGame::Kind::kMostEarlyDefeats:
      return "most defeats";
  }
  return "";
}

// The latest chapter at least kLeadFrames before the moment, else a little
// before it.
std::int64_t ChannelStart(const ViewerFilm& film, std::int64_t moment) {
  std::int64_t start = std::max<std::int64_t>(1, moment - 3 * kLeadFrames);
  for (const Chapter& chapter : film.Play().chapters) {
    if (chapter.frame <= moment - kLeadFrames) start = chapter.frame;
  }
  return start;
}

int Channel(const ViewerOptions& options, FrontEndTable front_ends) {
  const auto notable =
      FindNotableGames(options.games, options.seed, options.jobs, options.max_pauses);
  if (notable.empty()) {
    // Only when no game ended within --max-pauses and none beat the Prime
    // Evils or lost a battle by then.
    std::fprintf(stderr, "battle-sim: no game of the %lld is notable within %lld frames\n",
                 static_cast<long long>(options.games), static_cast<long long>(options.max_pauses));
    return 1;
  }
  const auto display = Open(options, front_ends);
  if (!display) return 1;
  for (std::size_t next = 0;; next = (next + 1) % notable.size()) {
    const NotableGame& game = notable[next];
    const ViewerFilm film =
        ViewerFilm::Record(std::make_unique<SeededRandom>(game.seed), options.max_pauses);
    ViewerStart start;
    start.frame = ChannelStart(film, game.moment);
    start.until = game.moment + kFramesAfterMoment;
    start.label = "seed " + std::to_string(game.seed) + " " + ChannelLabel(game.kind);
    if (RunViewer(film, *display, start) == ViewerEnd::kQuit) break;
  }
  return display->ExitStatus();
}

}  // namespace

int RunViewerCommand(const ViewerOptions& options, FrontEndTable front_ends) {
  switch (options.mode) {
    case ViewerOptions::Mode::kWatch:
      return Watch(options, front_ends);
    case ViewerOptions::Mode::kNotable: {
      const auto notable =
          FindNotableGames(options.games, options.seed, options.jobs, options.max_pauses);
      std::fputs(NotableTable(notable, options.games, options.seed).c_str(), stdout);
      if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "battle-sim: cannot write the table to stdout\n");
        return 1;
      }
      return 0;
    }
    case ViewerOptions::Mode::kChannel:
      return Channel(options, front_ends);
  }
  return 0;
}

}  // namespace battle::sim
