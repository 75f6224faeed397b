#include "tools/TerminalMode.h"

#include <cstdio>
#include <string>

#include "game/BattleCycle.h"
#include "game/GameState.h"
#include "game/StartUp.h"
#include "platform/TerminalPlatform.h"

namespace battle::sim {

int RunInTerminal(std::unique_ptr<RandomSource> random, int pause_ms) {
  TerminalOptions options;
  options.milliseconds_per_second = pause_ms;
  options.random = std::move(random);
  options.reseed_from_clock = false;
  std::string error;
  auto terminal = TerminalPlatform::Open(std::move(options), error);
  if (!terminal) {
    std::fprintf(stderr, "battle-sim: --terminal: %s\n", error.c_str());
    return 1;
  }
  GameState game;
  StartUp(game, *terminal);
  RunBattleCycle(game, *terminal);
  if (terminal->StopSignal() != 0) return 128 + terminal->StopSignal();
  if (terminal->RanOutOfRandomNumbers()) {
    std::fprintf(stderr,
                 "battle-sim: the game asked for more random numbers than the file holds; the "
                 "run stopped there\n");
  }
  return 0;
}

}  // namespace battle::sim
