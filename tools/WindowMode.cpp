#include "tools/WindowMode.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/WindowPlatform.h"
#include "tools/WatchGame.h"

namespace battle::sim {

int RunInWindow(const WatchOptions& options) {
  std::size_t numbers_in_file = 0;
  std::optional<LiveOptions> live = ChosenGameOptions(options, numbers_in_file);
  if (!live) return kBadUsageStatus;

  std::string error;
  auto window = WindowPlatform::Open(std::move(*live), error);
  if (!window) {
    std::fprintf(stderr, "battle-sim: cannot open the game window: %s\n", error.c_str());
    return 1;
  }
  WatchChosenGame(*window, options, numbers_in_file);
  return 0;
}

}  // namespace battle::sim
