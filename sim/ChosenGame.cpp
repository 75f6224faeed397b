/*
 * Plays one game from start to finish on the front-end it is handed, drawing random numbers from a
 * chosen seed or file, and turns the way the game ended into an exit status.
 */
#include "sim/ChosenGame.h"

#include <cstdio>

#include "game/BattleCycle.h"
#include "game/GameState.h"
#include "game/StartUp.h"
#include "play/ChosenRandom.h"
#include "screen/BattleScreen.h"

namespace battle::sim {

int PlayChosenGame(const ChosenGameOptions& options, const FrontEnd& front_end) {
  LiveOptions live;
  live.milliseconds_per_second = options.pause_ms;
  play::ChosenRandom random;
  if (!random.Open(options.random_file, options.seed)) return kBadUsageStatus;
  live.random = random.TakeSource();
  live.reseed_from_clock = false;

  std::string error;
  const std::unique_ptr<Platform> platform = front_end.open_game(std::move(live), error);
  if (!platform) {
    std::fprintf(stderr, "battle-sim: %s: %s\n", front_end.cannot_open, error.c_str());
    return 1;
  }
  GameState game;
  BattleScreen screen(*platform);
  StartUp(game, *platform);
  RunBattleCycle(game, *platform, screen);
  // A non-zero status for the random file outranks the front-end's own, which is returned only
  // when the file raised no complaint.
  const int file_status = random.Finish(platform->RanOutOfRandomNumbers(), "there");
  return file_status != 0 ? file_status : platform->ExitStatus();
}

}  // namespace battle::sim
