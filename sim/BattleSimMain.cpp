// battle-sim: the battle game on the headless platform, at full speed. Traces
// one run frame by frame, or plays many games for balance statistics.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <thread>
#include <variant>

#include "frontends/FrontEnds.h"
#include "platform/StandardDescriptors.h"
#include "sim/ChosenGame.h"
#include "sim/SimOptions.h"
#include "sim/StatsMode.h"
#include "sim/TraceMode.h"
#include "sim/ViewerCommand.h"

namespace {

int RunBattleSim(int argc, char** argv) {
  using namespace battle::sim;
  const int cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  if (WantsViewer(argc, argv)) {
    const auto viewer = ParseViewerCommandLine(argc, argv, cores);
    if (const auto* exit = std::get_if<CommandLineExit>(&viewer)) {
      std::fputs(exit->standard_output.c_str(), stdout);
      std::fputs(exit->error_line.c_str(), stderr);
      return exit->status;
    }
    return RunViewerCommand(std::get<ViewerOptions>(viewer), battle::FrontEndOf);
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
      return PlayChosenGame(options.watch, battle::FrontEndOf(battle::FrontEndKind::kWindow));
    case SimMode::kTerminal:
      return PlayChosenGame(options.watch, battle::FrontEndOf(battle::FrontEndKind::kTerminal));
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
