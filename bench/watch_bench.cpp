// watch_bench: what a seek of the viewer costs. The viewer records a game once
// (every frame held compactly) and rebuilds any frame from its film; set
// against it, in the same run, the plain way: replaying the game from its
// start on the headless platform up to the frame.
//
//   Record/...          recording a whole game (seed 7, 1406 frames), and
//                       100,000 and 1,000,000 frames of one that never ends
//   FirstFrame/...      from the start of the recording to the first frame
//                       rebuilt, for 1,000 and 1,000,000 frames of the game
//                       that never ends: recorded in the background (as the
//                       viewer does) against the baseline, the whole film
//                       recorded first
//   Seek/...            rebuilding a frame from the film: one back from
//                       frame 1,000, the last frame, frame 100,000
//   ReplayTo/...        the baseline: replaying from the start to that frame
//   RasterisePage       painting the page into the window's pixels

#include <benchmark/benchmark.h>

#include <vector>

#include "game/BattleCycle.h"
#include "game/StartUp.h"
#include "platform/GridRaster.h"
#include "platform/HeadlessPlatform.h"
#include "screen/BattleScreen.h"
#include "viewer/ViewerFilm.h"

namespace {

using battle::viewer::ViewerFilm;

constexpr std::uint64_t kSeed = 7;
constexpr std::uint64_t kEndless = 3280991106851806072ULL;
constexpr std::int64_t kLong = 100'000;

const ViewerFilm& Film() {
  static const ViewerFilm film =
      ViewerFilm::Record(std::make_unique<battle::SeededRandom>(kSeed), kLong);
  return film;
}

const ViewerFilm& LongFilm() {
  static const ViewerFilm film =
      ViewerFilm::Record(std::make_unique<battle::SeededRandom>(kEndless), kLong);
  return film;
}

void RecordWholeGame(benchmark::State& state) {
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    const ViewerFilm film =
        ViewerFilm::Record(std::make_unique<battle::SeededRandom>(kSeed), kLong);
    benchmark::DoNotOptimize(film.Frames());
  }
  state.counters["frames"] = static_cast<double>(Film().Frames());
  state.counters["bytes_per_frame"] =
      static_cast<double>(Film().StoredBytes()) / static_cast<double>(Film().Frames());
}
BENCHMARK(RecordWholeGame)->Name("Record/whole_game")->Unit(benchmark::kMillisecond);

void Record100k(benchmark::State& state) {
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    const ViewerFilm film =
        ViewerFilm::Record(std::make_unique<battle::SeededRandom>(kEndless), kLong);
    benchmark::DoNotOptimize(film.Frames());
  }
  state.counters["MiB"] = static_cast<double>(LongFilm().StoredBytes()) / (1024.0 * 1024.0);
  state.counters["bytes_per_frame"] =
      static_cast<double>(LongFilm().StoredBytes()) / static_cast<double>(kLong);
}
BENCHMARK(Record100k)->Name("Record/100000_frames")->Unit(benchmark::kMillisecond);

void Record1M(benchmark::State& state) {
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    const ViewerFilm film =
        ViewerFilm::Record(std::make_unique<battle::SeededRandom>(kEndless), 1'000'000);
    state.counters["MiB"] = static_cast<double>(film.StoredBytes()) / (1024.0 * 1024.0);
    state.counters["bytes_per_frame"] =
        static_cast<double>(film.StoredBytes()) / static_cast<double>(film.Frames());
  }
}
BENCHMARK(Record1M)->Name("Record/1000000_frames")->Unit(benchmark::kMillisecond)->Iterations(1);

void FirstFrameInBackground(benchmark::State& state) {
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    const ViewerFilm film = ViewerFilm::RecordInBackground(
        std::make_unique<battle::SeededRandom>(kEndless), state.range(0));
    film.WaitFor(1);
    benchmark::DoNotOptimize(film.PageAt(1));
    // The film then stops its recording when it goes: a frame's time more.
  }
}
BENCHMARK(FirstFrameInBackground)
    ->Name("FirstFrame/in_background")
    ->Arg(1000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMicrosecond);

void FirstFrameWholeFirst(benchmark::State& state) {
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    const ViewerFilm film =
        ViewerFilm::Record(std::make_unique<battle::SeededRandom>(kEndless), state.range(0));
    benchmark::DoNotOptimize(film.PageAt(1));
  }
}
BENCHMARK(FirstFrameWholeFirst)
    ->Name("FirstFrame/whole_first")
    ->Arg(1000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMicrosecond);

void SeekBackFrom1000(benchmark::State& state) {
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    benchmark::DoNotOptimize(Film().PageAt(999));
  }
}
BENCHMARK(SeekBackFrom1000)->Name("Seek/back_from_1000")->Unit(benchmark::kMicrosecond);

void SeekLast(benchmark::State& state) {
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    benchmark::DoNotOptimize(Film().PageAt(Film().Frames()));
  }
}
BENCHMARK(SeekLast)->Name("Seek/last_frame")->Unit(benchmark::kMicrosecond);

void SeekLong(benchmark::State& state) {
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    benchmark::DoNotOptimize(LongFilm().PageAt(kLong));
  }
}
BENCHMARK(SeekLong)->Name("Seek/frame_100000")->Unit(benchmark::kMicrosecond);

// The baseline: play the game from start-up on the headless platform and stop
// at the frame wanted, keeping its grid.
battle::TextGrid ReplayTo(std::uint64_t seed, std::int64_t frame) {
  battle::HeadlessPlatform platform(std::make_unique<battle::SeededRandom>(seed));
  std::int64_t frames = 0;
  battle::TextGrid shown;
  platform.SetFrameObserver([&](battle::HeadlessPlatform::FrameKind /*kind*/) {
    if (++frames == frame) {
      shown = platform.Grid();
      platform.Stop();
    }
  });
  battle::BattleScreen screen(platform);
  battle::GameState game;
  battle::StartUp(game, platform);
  battle::RunBattleCycle(game, platform, screen);
  return shown;
}

void ReplayBackFrom1000(benchmark::State& state) {
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    benchmark::DoNotOptimize(ReplayTo(kSeed, 999));
  }
}
BENCHMARK(ReplayBackFrom1000)->Name("ReplayTo/back_from_1000")->Unit(benchmark::kMicrosecond);

void ReplayLast(benchmark::State& state) {
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    benchmark::DoNotOptimize(ReplayTo(kSeed, Film().Frames()));
  }
}
BENCHMARK(ReplayLast)->Name("ReplayTo/last_frame")->Unit(benchmark::kMicrosecond);

void ReplayLong(benchmark::State& state) {
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    benchmark::DoNotOptimize(ReplayTo(kEndless, kLong));
  }
}
BENCHMARK(ReplayLong)->Name("ReplayTo/frame_100000")->Unit(benchmark::kMillisecond);

void RasterisePage(benchmark::State& state) {
  const battle::Page page = Film().PageAt(1000);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(battle::kScreenWidth) *
                                    battle::kScreenHeight);
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    battle::RasterisePage(
        page, std::span<std::uint32_t, battle::kScreenWidth * battle::kScreenHeight>(pixels));
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(RasterisePage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
