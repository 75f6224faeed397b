// Speed of the game on one core: whole games with the battle screen drawn in
// full on the headless platform (every draw goes through the text grid
// exactly as in the window), with no screen (as --games plays them), the rules
// alone on the headless platform, and the statistics against their floor, a
// direct loop of the rules (bench/StatsFloor.h), side by side in one run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/StatsFloor.h"
#include "game/BattleCycle.h"
#include "game/GameState.h"
#include "game/StartUp.h"
#include "platform/HeadlessPlatform.h"
#include "platform/RandomSource.h"
#include "play/GameOutcome.h"
#include "screen/NoScreen.h"
#include "sim/BalanceStats.h"
#include "sim/GameRecords.h"
#include "sim/TraceWriter.h"

namespace {

using battle::play::Drawing;
using battle::play::GameOutcome;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kMaxBattles = 1'000'000;

// Whole games, each from its own seed, as battle-sim --games plays them
// (no screen) or with the battle screen drawn.
void BM_WholeGames(benchmark::State& state, Drawing drawing) {
  std::uint64_t game = 0;
  std::int64_t battles = 0;
  std::int64_t games = 0;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    const GameOutcome record =
        battle::play::PlayForOutcome(battle::play::GameSeed(0, game++), kMaxBattles, drawing);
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
BENCHMARK_CAPTURE(BM_WholeGames, battle_screen, battle::play::Drawing::kBattleScreen)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK_CAPTURE(BM_WholeGames, no_screen, battle::play::Drawing::kNoScreen)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// The rules alone on the headless platform (virtual calls to it, the grid
// kept): the same games with nothing drawn and nothing recorded, only stopped
// where --games stops them. --games itself plays on a platform of its own
// (play::OutcomePlayer), which BM_StatisticsAgainstTheFloor sets beside a
// direct loop of the rules.
std::int64_t PlayRulesAlone(std::uint64_t seed) {
  battle::HeadlessPlatform platform(std::make_unique<battle::SeededRandom>(seed));
  battle::NoScreen none;
  battle::GameState game;
  battle::StartUp(game, platform);
  std::int64_t battles = 0;
  while (platform.IsRunning() && battles < kMaxBattles) {
    battle::RunBattle(game, platform, none);
    ++battles;
    if (battle::play::PartyCanNoLongerLose(game)) break;
  }
  return battles;
}

// The three side by side, game by game in turn, so that the machine's noise
// falls on all of them alike: battles per second of each, and the ratios of
// the statistics' way (no screen) and of the full screen to the rules alone.
void BM_AgainstTheRulesAlone(benchmark::State& state) {
  std::uint64_t game = 0;
  std::int64_t battles = 0;
  Clock::duration rules{};
  Clock::duration no_screen{};
  Clock::duration battle_screen{};
  const auto timed = [](Clock::duration& total, auto play) {
    const Clock::time_point start = Clock::now();
    const std::int64_t played = play();
    total += Clock::now() - start;
    return played;
  };
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    const std::uint64_t seed = battle::play::GameSeed(0, game++);
    battles += timed(rules, [&] { return PlayRulesAlone(seed); });
    timed(no_screen, [&] {
      return battle::play::PlayForOutcome(seed, kMaxBattles, battle::play::Drawing::kNoScreen)
          .battles;
    });
    timed(battle_screen, [&] {
      return battle::play::PlayForOutcome(seed, kMaxBattles, battle::play::Drawing::kBattleScreen)
          .battles;
    });
  }
  const auto rate = [&](Clock::duration total) {
    return static_cast<double>(battles) / std::chrono::duration<double>(total).count();
  };
  state.counters["rules battles/s"] = rate(rules);
  state.counters["no-screen battles/s"] = rate(no_screen);
  state.counters["screen battles/s"] = rate(battle_screen);
  state.counters["no-screen/rules"] = rate(no_screen) / rate(rules);
  state.counters["screen/rules"] = rate(battle_screen) / rate(rules);
}
BENCHMARK(BM_AgainstTheRulesAlone)->Unit(benchmark::kMillisecond)->MinTime(5.0);

// battle-sim --games on one core against its floor: each game played in turn
// by the floor and by the statistics' player (one player for all the games,
// as each thread of --games keeps one), so that the machine's noise falls on
// both alike. The records must be equal, game for game, over all 100,000
// games; the ratio is the statistics' speed over the floor's.
void BM_StatisticsAgainstTheFloor(benchmark::State& state) {
  battle::play::OutcomePlayer player;
  std::uint64_t game = 0;
  std::int64_t battles = 0;
  Clock::duration floor{};
  Clock::duration statistics{};
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    const std::uint64_t seed = battle::play::GameSeed(0, game++);
    const Clock::time_point start = Clock::now();
    const GameOutcome floor_record = battle::bench::PlayFloorGame(seed, kMaxBattles);
    const Clock::time_point middle = Clock::now();
    const GameOutcome record = player.Play(seed, kMaxBattles);
    const Clock::time_point end = Clock::now();
    floor += middle - start;
    statistics += end - middle;
    battles += record.battles;
    if (!(record == floor_record)) {
      state.SkipWithError(("game " + std::to_string(game - 1) + " differs from the floor").c_str());
      return;
    }
  }
  const auto rate = [&](Clock::duration total) {
    return static_cast<double>(battles) / std::chrono::duration<double>(total).count();
  };
  state.counters["floor battles/s"] = rate(floor);
  state.counters["games battles/s"] = rate(statistics);
  state.counters["games/floor"] = rate(statistics) / rate(floor);
}
BENCHMARK(BM_StatisticsAgainstTheFloor)->Unit(benchmark::kMicrosecond)->Iterations(100'000);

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

// One game's line of --records and its tally, as --games --records adds them
// to each game: to set beside a game's time in BM_WholeGames.
void BM_RecordAndTallyOneGame(benchmark::State& state, battle::sim::RecordsFormat format) {
  const GameOutcome outcome =
      battle::play::PlayForOutcome(battle::play::GameSeed(0, 0), kMaxBattles);
  battle::sim::BalanceTally tally;
  std::FILE* sink = std::fopen("/dev/null", "wb");
  battle::sim::RecordsWriter writer(sink, format, 0, 1024);
  std::int64_t game = 0;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    tally.Add(outcome);
    writer.Finished(game++, outcome);
  }
  std::fclose(sink);
}
BENCHMARK_CAPTURE(BM_RecordAndTallyOneGame, csv, battle::sim::RecordsFormat::kCsv);
BENCHMARK_CAPTURE(BM_RecordAndTallyOneGame, jsonl, battle::sim::RecordsFormat::kJsonLines);

}  // namespace

BENCHMARK_MAIN();
