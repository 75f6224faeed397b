/*
 * Plays one chosen game on whichever front-end it is handed. The random source is opened first and
 * moves into the live options, which the front-end takes over when it opens. The game then runs to
 * its end, and the platform supplies the exit status.
 */
#include "tools/WatchGame.h"

#include <cstdio>

#include "game/BattleCycle.h"
#include "game/GameState.h"
#include "game/StartUp.h"
#include "screen/BattleScreen.h"
#include "tools/ChosenRandom.h"

namespace battle::sim {

int PlayChosenGame(const WatchOptions& options, const FrontEnd& front_end) {
  LiveOptions live;
  live.milliseconds_per_second = options.pause_ms;
  std::size_t numbers_in_file = 0;
  live.random = OpenChosenRandom(options.random_file, options.seed, numbers_in_file);
  // Reseeding would break the promise that a seed or file replays the same game.
  live.reseed_from_clock = false;
  // Checked before the front-end opens, so a refused file never brings up a window or takes over
  // the terminal.
  if (!live.random) return kBadUsageStatus;

  std::string error;
  const std::unique_ptr<Platform> platform = front_end.open(std::move(live), error);
  if (!platform) {
    std::fprintf(stderr, "battle-sim: %s: %s\n", front_end.cannot_open.c_str(), error.c_str());
    return 1;
  }
  GameState game;
  BattleScreen screen(*platform);
  StartUp(game, *platform);
  RunBattleCycle(game, *platform, screen);
  if (platform->RanOutOfRandomNumbers()) {
    std::fprintf(stderr,
                 "battle-sim: %s: the game asked for more than its %zu random numbers; the run "
                 "stopped there\n",
                 options.random_file->c_str(), numbers_in_file);
  }
  return platform->ExitStatus();
}

FrontEnd MissingFrontEnd(std::string cannot_open, std::string reason) {
  return FrontEnd{std::move(cannot_open),
                  [reason = std::move(reason)](LiveOptions /*live*/,
                                               std::string& error) -> std::unique_ptr<Platform> {
                    // The callback holds its own copy of the reason, so it can be called after
                    // MissingFrontEnd has returned.
                    error = reason;
                    return nullptr;
                  }};
}

}  // namespace battle::sim
