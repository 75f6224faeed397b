#include "tools/WatchGame.h"

#include <cstdio>

#include "game/BattleCycle.h"
#include "game/GameState.h"
#include "game/StartUp.h"
#include "tools/ChosenRandom.h"

namespace battle::sim {

std::optional<LiveOptions> ChosenGameOptions(const WatchOptions& options,
                                             std::size_t& numbers_in_file) {
  LiveOptions live;
  live.milliseconds_per_second = options.pause_ms;
  live.random = OpenChosenRandom(options.random_file, options.seed, numbers_in_file);
  live.reseed_from_clock = false;
  if (!live.random) return std::nullopt;
  return live;
}

void WatchChosenGame(Platform& platform, const WatchOptions& options, std::size_t numbers_in_file) {
  GameState game;
  StartUp(game, platform);
  RunBattleCycle(game, platform);
  if (platform.RanOutOfRandomNumbers()) {
    std::fprintf(stderr,
                 "battle-sim: %s: the game asked for more than its %zu random numbers; the run "
                 "stopped there\n",
                 options.random_file->c_str(), numbers_in_file);
  }
}

}  // namespace battle::sim
