#include "sim/TraceMode.h"

#include <cstdio>
#include <string>

#include "game/BattleCycle.h"
#include "game/GameState.h"
#include "game/StartUp.h"
#include "platform/HeadlessPlatform.h"
#include "play/ChosenRandom.h"
#include "screen/BattleScreen.h"
#include "sim/TraceWriter.h"

namespace battle::sim {

int RunTrace(const TraceOptions& options) {
  play::ChosenRandom random;
  if (!random.Open(options.random_file, options.seed.value_or(0))) return kBadUsageStatus;

  HeadlessPlatform platform(random.TakeSource());
  TraceWriter writer(stdout);
  platform.SetFrameObserver([&](HeadlessPlatform::FrameKind kind) {
    const bool written = writer.Write(platform.Grid(), kind);
    if (!written || (options.pauses && writer.FramesWritten() >= *options.pauses)) {
      platform.Stop();
    }
  });
  GameState game;
  BattleScreen screen(platform);
  StartUp(game, platform);
  RunBattleCycle(game, platform, screen);

  if (!writer.Finish()) {
    std::fprintf(stderr, "battle-sim: cannot write the trace to stdout: %s\n",
                 writer.Problem().c_str());
    return 1;
  }
  return random.Finish(platform.RanOutOfRandomNumbers(),
                       "after " + std::to_string(writer.FramesWritten()) + " frames");
}

}  // namespace battle::sim
