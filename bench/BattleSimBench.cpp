// Speed of the game on the headless platform, one core, the screen modelled in
// full: every draw goes through the text grid exactly as in the window.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "game/GameState.h"
#include "game/StartUp.h"
#include "platform/HeadlessPlatform.h"
#include "tools/GameRecord.h"
#include "tools/TraceWriter.h"

namespace {

using battle::sim::GameRecord;

// Whole games, each from its own seed, as battle-sim --games plays them.
void BM_WholeGames(benchmark::State& state) {
  std::uint64_t game = 0;
  std::int64_t battles = 0;
  std::int64_t games = 0;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    const GameRecord record =
        battle::sim::PlayRecordedGame(battle::sim::GameSeed(0, game++), 1'000'000);
    benchmark::DoNotOptimize(record.final_level);
    battles += record.battles;
    ++games;
  }
  state.counters["games/s"] =
      benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
  state.counters["battles/s"] =
      benchmark::Counter(static_cast<double>(battles), benchmark::Counter::kIsRate);
  state.counters["battles/game"] =
      benchmark::Counter(static_cast<double>(battles) / static_cast<double>(games));
}
BENCHMARK(BM_WholeGames)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// One frame of battle-sim --trace: the grid as 61 lines of text.
void BM_FormatTraceFrame(benchmark::State& state) {
  battle::HeadlessPlatform platform(std::make_unique<battle::SeededRandom>(1));
  battle::GameState game;
  battle::StartUp(game, platform);
  platform.PrintText("Enemy got hurt 45");
  std::string frame;
  std::int64_t number = 0;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    frame.clear();
    battle::sim::AppendFrame(platform.Grid(), ++number, battle::HeadlessPlatform::FrameKind::kPause,
                             frame);
    benchmark::DoNotOptimize(frame.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()));
}
BENCHMARK(BM_FormatTraceFrame);

}  // namespace

BENCHMARK_MAIN();
