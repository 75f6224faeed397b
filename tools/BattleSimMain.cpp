// battle-sim: the battle game on the headless platform, at full speed. Traces
// one run frame by frame, or plays many games for balance statistics.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <thread>
#include <variant>

#include "app/StandardDescriptors.h"
#include "tools/SimOptions.h"
#include "tools/StatsMode.h"
#include "tools/TraceMode.h"
#include "tools/WatchGame.h"
#include "tools/watch/ViewerFrontEnds.h"
#include "tools/watch/WatchOptions.h"

namespace battle::sim {

// A build without a front-end still checks the chosen game's options, then
// says that it cannot show it.
#if !BATTLE_HAS_WINDOW
FrontEnd WindowFrontEnd() {
  return MissingFrontEnd("cannot open the game window", "this build has no window front-end");
}
#endif
#if !BATTLE_HAS_TERMINAL
FrontEnd TerminalFrontEnd() {
  return MissingFrontEnd("cannot play in the terminal", "this build has no terminal front-end");
}
#endif

}  // namespace battle::sim

namespace {

int RunBattleSim(int argc, char** argv) {
  using namespace battle::sim;
  const int cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  if (battle::watch::WantsViewer(argc, argv)) {
    const auto viewer = battle::watch::ParseViewerCommandLine(argc, argv, cores);
    if (const auto* exit = std::get_if<CommandLineExit>(&viewer)) {
      std::fputs(exit->standard_output.c_str(), stdout);
      std::fputs(exit->error_line.c_str(), stderr);
      return exit->status;
    }
    return battle::watch::RunViewerCommand(std::get<battle::watch::ViewerOptions>(viewer),
                                           battle::watch::OpenViewerDisplay);
  }
  const auto parsed = ParseCommandLine(argc, argv, cores);
  if (const auto* exit = std::get_if<CommandLineExit>(&parsed)) return Finish(*exit);
  const SimOptions& options = std::get<SimOptions>(parsed);
  if (options.record) return RunRecord(*options.record);
  switch (options.mode) {
    case SimMode::kTrace:
      return RunTrace(options.trace);
    case SimMode::kStatistics:
      return RunStatistics(options.stats);
    case SimMode::kWindow:
      return PlayChosenGame(options.watch, WindowFrontEnd());
    case SimMode::kTerminal:
      return PlayChosenGame(options.watch, TerminalFrontEnd());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  battle::OpenMissingStandardDescriptors();
  try {
    return RunBattleSim(argc, argv);
  } catch (const std::exception& error) {
    // Out of memory or threads: nothing the game itself can cause.
    std::fprintf(stderr, "battle-sim: %s\n", error.what());
    return 1;
  }
}
