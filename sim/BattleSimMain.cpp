// battle-sim: the battle game on the headless platform, at full speed. Traces
// one run frame by frame, plays many games for balance statistics or finds the
// notable ones; plays, records or shows in the viewer one chosen game.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <thread>
#include <variant>

#include "frontends/FrontEnds.h"
#include "frontends/module/FrontEndModule.h"
#include "platform/StandardDescriptors.h"
#include "sim/ChosenGame.h"
#include "sim/CompareMode.h"
#include "sim/LinesMode.h"
#include "sim/MergeMode.h"
#include "sim/SimOptions.h"
#include "sim/StatsMode.h"
#include "sim/TraceMode.h"
#include "sim/ViewerCommand.h"

namespace {

int RunBattleSim(int argc, char** argv) {
  using namespace battle::sim;
  using battle::FrontEndKind;
  // The front-ends module is loaded by the first mode that asks the table
  // for a row; the headless modes never do.
  using battle::LoadedFrontEndOf;
  const int cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  const auto parsed = ParseCommandLine(argc, argv, cores);
  if (const auto* exit = std::get_if<CommandLineExit>(&parsed)) return Finish(*exit);
  const SimOptions& options = std::get<SimOptions>(parsed);
  switch (options.mode) {
    case SimMode::kTrace:
      return RunTrace(options.trace);
    case SimMode::kStatistics:
      return RunStatistics(options.stats);
    case SimMode::kWindow:
      return PlayChosenGame(options.chosen_game, LoadedFrontEndOf(FrontEndKind::kWindow));
    case SimMode::kTerminal:
      return PlayChosenGame(options.chosen_game, LoadedFrontEndOf(FrontEndKind::kTerminal));
    case SimMode::kLines:
      return RunLines(options.chosen_game, LoadedFrontEndOf);
    case SimMode::kRecord:
      return RunRecord(options.record);
    case SimMode::kWatch:
      return RunWatch(options.viewer, LoadedFrontEndOf);
    case SimMode::kNotable:
      return RunNotable(options.viewer);
    case SimMode::kChannel:
      return RunChannel(options.viewer, LoadedFrontEndOf);
    case SimMode::kCompare:
      return RunCompare(options.compare);
    case SimMode::kMerge:
      return RunMerge(options.merge);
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
