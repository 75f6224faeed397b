// The game's web page: reads the page's parameters, tells the page which seed
// it plays, then plays that game on the canvas until its closing key; or, with
// watch, records that game and shows it in the viewer.

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontends/web/WebOptions.h"
#include "frontends/web/WebPlatform.h"
#include "frontends/web/WebViewer.h"
#include "game/BattleCycle.h"
#include "game/GameState.h"
#include "game/StartUp.h"
#include "platform/RandomSource.h"
#include "screen/BattleScreen.h"
#include "screen/SpokenView.h"
#include "viewer/ViewerFilm.h"
#include "viewer/ViewerRun.h"

namespace {

// The seed in decimal (a JavaScript number cannot hold every 64-bit seed),
// whether it came from the clock, and the problem with the address, if any.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
EM_JS(void, battle_show_seed, (const char* seed, int from_clock, const char* problem),
      { Module.battleShowSeed(UTF8ToString(seed), from_clock != 0, UTF8ToString(problem)); });

// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
EM_JS(void, battle_game_over, (), { Module.battleGameOver(); });

// The viewer's frames and chapters, for the seek bar.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
EM_JS(void, battle_viewer_start, (double total), { Module.battleViewerStart(total); });
// The film's frames so far, and whether it is still recorded.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
EM_JS(void, battle_viewer_grow, (double total, int recording),
      { Module.battleViewerGrow(total, recording != 0); });
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
EM_JS(void, battle_viewer_chapter, (double frame, const char* title),
      { Module.battleViewerChapter(frame, UTF8ToString(title)); });

// A moment past the game's end, said beneath the page.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
EM_JS(void, battle_viewer_note, (const char* text),
      { Module.battleViewerNote(UTF8ToString(text)); });

// The frame a link to a moment opens at: frame N, or the K-th chapter's
// frame, within the film; nothing for the start of the game, playing.
std::optional<std::int64_t> MomentFrame(const battle::WebOptions& options,
                                        const battle::viewer::ViewerFilm& film) {
  const auto& chapters = film.Play().chapters;
  const std::string frames = std::to_string(film.Frames());
  if (options.frame) {
    if (*options.frame <= film.Frames()) return options.frame;
    battle_viewer_note(("This game has " + frames + " frames: here is its last.").c_str());
    return film.Frames();
  }
  if (options.chapter) {
    const auto count = static_cast<std::int64_t>(chapters.size());
    if (*options.chapter <= count) {
      return chapters[static_cast<std::size_t>(*options.chapter - 1)].frame;
    }
    battle_viewer_note(
        ("This game has " + std::to_string(count) + " chapters: here is the last frame.").c_str());
    return film.Frames();
  }
  return std::nullopt;
}

// Tells the page the film's frames and chapters as far as it has come, the
// chapters after the first told of them.
void TellFilm(const battle::viewer::ViewerFilm& film, std::size_t& told, bool& started) {
  battle::viewer::ViewerFilm::SoFar so_far = film.Since(told);
  if (!started) battle_viewer_start(static_cast<double>(so_far.frames));
  started = true;
  battle_viewer_grow(static_cast<double>(so_far.frames), so_far.done ? 0 : 1);
  for (const battle::viewer::Chapter& chapter : so_far.new_chapters) {
    battle_viewer_chapter(static_cast<double>(chapter.frame),
                          battle::viewer::MomentTitle(chapter, so_far.ended).c_str());
  }
  told += so_far.new_chapters.size();
}

// Records the game of seed and shows it in the viewer, for ever: the page is
// closed by its tab. The page has one thread: the viewer runs between the
// film's slices, from its first frame on, while it is recorded. A link to a
// moment waits for the whole film, which says whether the moment is in it.
void Watch(std::uint64_t seed, const battle::WebOptions& options) {
  battle::WebViewerDisplay display;
  battle::viewer::ViewerStart start;
  start.quit_key = false;
  std::size_t told = 0;
  bool started = false;
  if (options.frame || options.chapter) {
    const battle::viewer::ViewerFilm film = battle::viewer::ViewerFilm::Record(
        std::make_unique<battle::SeededRandom>(seed), battle::kMostWebFrames);
    TellFilm(film, told, started);
    if (const auto moment = MomentFrame(options, film)) {
      start.frame = *moment;
      start.paused = true;
    }
    battle::viewer::RunViewer(film, display, start);
    return;
  }
  std::optional<battle::viewer::ViewerSession> session;
  constexpr double kSliceMs = 16;
  constexpr double kTellMs = 250;
  double slice_start = 0;
  double told_at = 0;
  const battle::viewer::ViewerFilm film = battle::viewer::ViewerFilm::RecordInSlices(
      std::make_unique<battle::SeededRandom>(seed), battle::kMostWebFrames,
      [&](const battle::viewer::ViewerFilm& growing) {
        // About one animation frame's recording at a time, then the browser's
        // turn.
        const double now = emscripten_get_now();
        if (session && now - slice_start < kSliceMs) return;
        // The seek bar and its ticks follow a few times a second.
        if (!started || now - told_at >= kTellMs) {
          TellFilm(growing, told, started);
          told_at = now;
        }
        if (!session) session.emplace(growing, display, start);
        // Without waiting: the display gives the browser its turn all the same.
        session->Step(false);
        slice_start = emscripten_get_now();
      });
  TellFilm(film, told, started);
  if (!session) session.emplace(film, display, start);
  while (!session->Step(true)) {
  }
}

}  // namespace

// The page passes each parameter of its address as two arguments, its name
// and its value, both decoded and then percent-encoded again, so that a zero
// byte in them arrives as one. The page is built without exception catching:
// whatever throws aborts the module, and the page says so beneath the canvas
// (Module.onAbort in frontends/web/page/pre.js).
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char** argv) {
  std::vector<std::pair<std::string, std::string>> parameters;
  for (int i = 1; i + 1 < argc; i += 2) {
    parameters.emplace_back(battle::UnescapeParameter(argv[i]),
                            battle::UnescapeParameter(argv[i + 1]));
  }
  const battle::WebOptionsParse parse = battle::ParseWebOptions(parameters);
  const bool from_clock = !parse.options.seed.has_value();
  const std::uint64_t seed = from_clock ? battle::ClockSeed() : *parse.options.seed;
  battle_show_seed(std::to_string(seed).c_str(), from_clock ? 1 : 0, parse.problem.c_str());

  if (parse.options.watch) {
    Watch(seed, parse.options);
    return 0;
  }
  battle::WebPlatform platform(std::make_unique<battle::SeededRandom>(seed),
                               parse.options.pause_ms);
  battle::GameState game;
  battle::BattleScreen screen(platform);
  battle::SpokenView spoken(screen, platform.Grid());
  platform.TellWithEachFrame([&spoken] { return spoken.TakeLinesShown(); });
  battle::StartUp(game, platform);
  battle::RunBattleCycle(game, platform, spoken);
  battle_game_over();
  return 0;
}
