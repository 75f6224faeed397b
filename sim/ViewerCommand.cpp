#include "sim/ViewerCommand.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/ShownText.h"
#include "play/ChosenRandom.h"
#include "screen/OpponentNames.h"
#include "sim/Notable.h"
#include "sim/ProgressLine.h"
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

std::unique_ptr<ViewerDisplay> Open(const ViewerOptions& options, FrontEndTable front_ends) {
  const FrontEnd& front_end =
      front_ends(options.terminal ? FrontEndKind::kTerminal : FrontEndKind::kWindow);
  std::string error;
  std::unique_ptr<ViewerDisplay> display = front_end.open_viewer(options.place, error);
  if (!display) std::fprintf(stderr, "battle-sim: %s: %s\n", front_end.cannot_open, error.c_str());
  return display;
}

// A seed's game is recorded while it is shown: the viewer shows its first
// frame at once. A random file's game is recorded whole before any window
// opens, since a bad line further on refuses the file as a whole.
ViewerFilm RecordToWatch(play::ChosenRandom& random, const ViewerOptions& options) {
  if (options.random_file) return ViewerFilm::Record(random.TakeSource(), options.max_pauses);
  return ViewerFilm::RecordInBackground(random.TakeSource(), options.max_pauses);
}

}  // namespace

int RunWatch(const ViewerOptions& options, FrontEndTable front_ends) {
  play::ChosenRandom random;
  if (!random.Open(options.random_file, options.seed)) return sim::kBadUsageStatus;
  const ViewerFilm film = RecordToWatch(random, options);
  film.WaitFor(1);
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
  // Once the terminal is put back, so that the line stays in sight (only a
  // random file, recorded whole, has anything to say).
  if (options.random_file) {
    random.Finish(film.Play().ran_out,
                  "after " + Counted(film.Frames(), "frame") + ", which are shown");
  }
  return status;
}

namespace {

// What makes the game notable, short enough for the status line.
std::string ChannelLabel(NotableGame::Kind kind) {
  switch (kind) {
    case NotableGame::Kind::kPrimeEvilsSoonest:
      return std::string(OpponentName(Opponent::kPrimeEvils)) + " soonest";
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
  for (const Chapter& chapter : film.Since(0).new_chapters) {
    if (chapter.frame <= moment - kLeadFrames) start = chapter.frame;
  }
  return start;
}

// Only what is safe in a signal handler.
extern "C" void ExitAtOnce(int /*signal*/) { _exit(0); }

// A screen saver's module is to end with status 0 at once on a stop signal,
// also while it looks for its games, before any display has taken the
// signals over. Until HoldForTheDisplay() a stop signal ends the process on
// the spot (nothing is written, so nothing is left half done); from then
// until Release() the signals are held back, so that the display's own
// handler, once in place, takes one that came meanwhile.
class EarlyStops {
 public:
  explicit EarlyStops(bool active) : active_(active) {
    if (!active_) return;
    for (std::size_t index = 0; index < kStops.size(); ++index) {
      struct sigaction action {};
      action.sa_handler = ExitAtOnce;
      sigemptyset(&action.sa_mask);
      // A signal a parent ignored stays ignored.
      if (sigaction(kStops[index], nullptr, &earlier_[index]) == 0 &&
          earlier_[index].sa_handler == SIG_DFL) {
        taken_[index] = sigaction(kStops[index], &action, nullptr) == 0;
      }
    }
  }
  EarlyStops(const EarlyStops&) = delete;
  EarlyStops& operator=(const EarlyStops&) = delete;
  ~EarlyStops() {
    GiveBack();
    Release();
  }

  void HoldForTheDisplay() {
    if (!active_) return;
    sigset_t stops;
    sigemptyset(&stops);
    for (const int stop : kStops) sigaddset(&stops, stop);
    held_ = pthread_sigmask(SIG_BLOCK, &stops, &unheld_) == 0;
    GiveBack();
  }
  void Release() {
    if (held_) pthread_sigmask(SIG_SETMASK, &unheld_, nullptr);
    held_ = false;
  }

 private:
  static constexpr std::array<int, 3> kStops = {SIGTERM, SIGINT, SIGHUP};

  void GiveBack() {
    for (std::size_t index = 0; index < kStops.size(); ++index) {
      if (taken_[index]) sigaction(kStops[index], &earlier_[index], nullptr);
      taken_[index] = false;
    }
  }

  bool active_;
  std::array<struct sigaction, 3> earlier_{};
  std::array<bool, 3> taken_{};
  sigset_t unheld_{};
  bool held_ = false;
};

}  // namespace

namespace {

// The notable games of the options, with a progress line on a terminal: a
// million games take a while.
std::vector<NotableGame> FindNotable(const ViewerOptions& options) {
  GamesProgress progress(options.games);
  return FindNotableGames(options.games, options.seed, options.jobs, options.max_pauses,
                          &progress.Played());
}

}  // namespace

int RunChannel(const ViewerOptions& options, FrontEndTable front_ends) {
  EarlyStops early(options.place.GivenWindow());
  const auto notable = FindNotable(options);
  if (notable.empty()) {
    // Only when no game ended within --max-pauses and none beat the last
    // boss or lost a battle by then.
    std::fprintf(stderr, "battle-sim: no game of the %lld is notable within %s\n",
                 static_cast<long long>(options.games),
                 Counted(options.max_pauses, "frame").c_str());
    return 1;
  }
  early.HoldForTheDisplay();
  const auto display = Open(options, front_ends);
  early.Release();
  if (!display) return 1;
  bool key_card = false;
  for (std::size_t next = 0;; next = (next + 1) % notable.size()) {
    const NotableGame& game = notable[next];
    // Recorded while it is shown, once it has come as far as its moment.
    const ViewerFilm film = ViewerFilm::RecordInBackground(
        std::make_unique<SeededRandom>(game.seed), options.max_pauses);
    film.WaitFor(game.moment + kFramesAfterMoment);
    ViewerStart start;
    start.frame = ChannelStart(film, game.moment);
    start.until = game.moment + kFramesAfterMoment;
    start.label = "seed " + std::to_string(game.seed) + " " + ChannelLabel(game.kind);
    start.game = static_cast<std::int64_t>(next) + 1;
    start.games = static_cast<std::int64_t>(notable.size());
    start.key_card = key_card;
    start.pause_ms = options.pause_ms;
    const viewer::ViewerResult result = RunViewer(film, *display, start);
    if (result.end == ViewerEnd::kQuit) break;
    key_card = result.key_card;
  }
  return display->ExitStatus();
}

int RunNotable(const ViewerOptions& options) {
  const auto notable = FindNotable(options);
  std::fputs(NotableTable(notable, options.games, options.seed).c_str(), stdout);
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "battle-sim: cannot write the table to stdout\n");
    return 1;
  }
  return 0;
}

}  // namespace battle::sim
