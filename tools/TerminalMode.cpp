#include "tools/TerminalMode.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/TerminalPlatform.h"
#include "tools/WatchGame.h"

namespace battle::sim {

int RunInTerminal(const WatchOptions& options) {
  std::size_t numbers_in_file = 0;
  std::optional<LiveOptions> live = ChosenGameOptions(options, numbers_in_file);
  if (!live) return kBadUsageStatus;

  std::string error;
  auto terminal = TerminalPlatform::Open(std::move(*live), error);
  if (!terminal) {
    std::fprintf(stderr, "battle-sim: cannot play in the terminal: %s\n", error.c_str());
    return 1;
  }
  WatchChosenGame(*terminal, options, numbers_in_file);
  // Ended by a signal: say so in the status, as the shell does.
  return terminal->StopSignal() != 0 ? 128 + terminal->StopSignal() : 0;
}

}  // namespace battle::sim
