/*
 * Plays one game on the headless platform and writes each frame to stdout. The platform calls the
 * observer with every frame; the observer writes the grid and may stop the run. The random source
 * is opened first, so a refused file leaves stdout empty.
 */
#include "tools/TraceMode.h"

#include <cstdio>
#include <memory>
#include <string>

#include "game/BattleCycle.h"
#include "game/GameState.h"
#include "game/StartUp.h"
#include "platform/HeadlessPlatform.h"
#include "platform/RandomSource.h"
#include "screen/BattleScreen.h"
#include "tools/ChosenRandom.h"
#include "tools/TraceWriter.h"

namespace battle::sim {

int RunTrace(const TraceOptions& options) {
  std::size_t numbers_in_file = 0;
  std::unique_ptr<RandomSource> random =
      OpenChosenRandom(options.random_file, options.seed.value_or(0), numbers_in_file);
  if (!random) return kBadUsageStatus;

  HeadlessPlatform platform(std::move(random));
  TraceWriter writer(stdout);
  platform.SetFrameObserver([&](HeadlessPlatform::FrameKind kind) {
    writer.Write(platform.Grid(), kind);
    // The frame is counted before the test, so a limit of 3 stops the run once the third is
    // written.
    if (options.pauses && writer.FramesWritten() >= *options.pauses) platform.Stop();
  });
  GameState game;
  BattleScreen screen(platform);
  StartUp(game, platform);
  RunBattleCycle(game, platform, screen);

  // Output is buffered, so a full disk may show only at the flush; ferror also catches earlier
  // failed writes.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "battle-sim: cannot write the trace to stdout\n");
    return 1;
  }
  if (platform.RanOutOfRandomNumbers()) {
    std::fprintf(stderr,
                 "battle-sim: %s: the game asked for more than its %zu random numbers; the run "
                 "stopped after %lld frames\n",
                 options.random_file->c_str(), numbers_in_file,
                 static_cast<long long>(writer.FramesWritten()));
  }
  return 0;
}

}  // namespace battle::sim
