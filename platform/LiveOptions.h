#pragma once

#include <functional>
#include <memory>

#include "platform/RandomSource.h"

namespace battle {

// How a platform that shows the game to a person paces it and draws its
// numbers: the window and the terminal alike.
struct LiveOptions {
  // Real milliseconds that one second of Pause lasts. 0 does not wait at all,
  // but every pause still shows its frame and notices the end of the program.
  int milliseconds_per_second = 1000;
  // Where the random fractions come from; empty means a SeededRandom.
  std::unique_ptr<RandomSource> random;
  // Whether SeedRandomFromClock reseeds a SeededRandom source from the clock.
  // A tool that replays a fixed seed or a scripted stream turns this off.
  bool reseed_from_clock = true;
  // Called when the display the game is shown on goes away mid-game, just
  // before the program ends for it: the last chance to say which game it was.
  std::function<void()> display_lost;
};

}  // namespace battle
