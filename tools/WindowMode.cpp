#include "tools/WindowMode.h"

#include <cstdio>
#include <memory>
#include <string>

#include "game/BattleCycle.h"
#include "game/GameState.h"
#include "game/StartUp.h"
#include "platform/WindowPlatform.h"
#include "tools/ChosenRandom.h"

namespace battle::sim {

int RunInWindow(const WatchOptions& options) {
  std::size_t numbers_in_file = 0;
  WindowOptions window_options;
  window_options.milliseconds_per_second = options.pause_ms;
  window_options.random = OpenChosenRandom(options.random_file, options.seed, numbers_in_file);
  window_options.reseed_from_clock = false;
  if (!window_options.random) return kBadUsageStatus;

  std::string error;
  auto window = WindowPlatform::Open(std::move(window_options), error);
  if (!window) {
    std::fprintf(stderr, "battle-sim: cannot open the game window: %s\n", error.c_str());
    return 1;
  }
  GameState game;
  StartUp(game, *window);
  RunBattleCycle(game, *window);
  if (window->RanOutOfRandomNumbers()) {
    std::fprintf(stderr,
                 "battle-sim: %s: the game asked for more than its %zu random numbers; the run "
                 "stopped there\n",
                 options.random_file->c_str(), numbers_in_file);
  }
  return 0;
}

}  // namespace battle::sim
