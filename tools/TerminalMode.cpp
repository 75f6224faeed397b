#include "tools/TerminalMode.h"

#include <cstdio>
#include <memory>
#include <string>

#include "game/BattleCycle.h"
#include "game/GameState.h"
#include "game/StartUp.h"
#include "platform/TerminalPlatform.h"
#include "tools/ChosenRandom.h"

namespace battle::sim {

int RunInTerminal(const WatchOptions& options) {
  std::size_t numbers_in_file = 0;
  TerminalOptions terminal_options;
  terminal_options.milliseconds_per_second = options.pause_ms;
  terminal_options.random = OpenChosenRandom(options.random_file, options.seed, numbers_in_file);
  terminal_options.reseed_from_clock = false;
  if (!terminal_options.random) return kBadUsageStatus;

  std::string error;
  auto terminal = TerminalPlatform::Open(std::move(terminal_options), error);
  if (!terminal) {
    std::fprintf(stderr, "battle-sim: cannot play in the terminal: %s\n", error.c_str());
    return 1;
  }
  GameState game;
  StartUp(game, *terminal);
  RunBattleCycle(game, *terminal);
  if (terminal->StopSignal() != 0) return 128 + terminal->StopSignal();
  if (terminal->RanOutOfRandomNumbers()) {
    std::fprintf(stderr,
                 "battle-sim: %s: the game asked for more than its %zu random numbers; the run "
                 "stopped there\n",
                 options.random_file->c_str(), numbers_in_file);
  }
  return 0;
}

}  // namespace battle::sim
