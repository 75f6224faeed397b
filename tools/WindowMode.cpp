#include "tools/WindowMode.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/WindowPlatform.h"
#include "tools/ChosenRandom.h"
#include "tools/WatchGame.h"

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
  WatchChosenGame(*window, options, numbers_in_file);
  return 0;
}

}  // namespace battle::sim
