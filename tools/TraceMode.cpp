#include "tools/TraceMode.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/BattleCycle.h"
#include "game/GameState.h"
#include "game/StartUp.h"
#include "platform/HeadlessPlatform.h"
#include "platform/RandomSource.h"
#include "tools/RandomFile.h"
#include "tools/TraceWriter.h"

namespace battle::sim {
namespace {

// The fractions of a random file, or nothing after reporting why it was
// refused.
std::unique_ptr<ScriptedRandom> LoadScriptedRandom(const std::string& path, std::size_t& count) {
  std::string contents;
  std::string problem;
  if (!ReadWholeFile(path, contents, problem)) {
    std::fprintf(stderr, "battle-sim: %s: %s\n", path.c_str(), problem.c_str());
    return nullptr;
  }
  RandomFileParse parsed = ParseRandomFile(contents);
  if (const auto* error = std::get_if<RandomFileError>(&parsed)) {
    std::fprintf(stderr, "battle-sim: %s:%zu: %s\n", path.c_str(), error->line,
                 error->reason.c_str());
    return nullptr;
  }
  const auto& numbers = std::get<std::vector<std::uint32_t>>(parsed);
  std::vector<double> fractions;
  count = numbers.size();
  fractions.reserve(count);
  for (const std::uint32_t k : numbers) fractions.push_back(k * kFractionUnit);
  return std::make_unique<ScriptedRandom>(std::move(fractions));
}

}  // namespace

int RunTrace(const TraceOptions& options) {
  std::unique_ptr<RandomSource> random;
  std::size_t numbers_in_file = 0;
  if (options.random_file) {
    random = LoadScriptedRandom(*options.random_file, numbers_in_file);
    if (!random) return kBadUsageStatus;
  } else {
    random = std::make_unique<SeededRandom>(*options.seed);
  }

  HeadlessPlatform platform(std::move(random));
  TraceWriter writer(stdout);
  platform.SetFrameObserver([&](HeadlessPlatform::FrameKind kind) {
    writer.Write(platform.Grid(), kind);
    if (options.pauses && writer.FramesWritten() >= *options.pauses) platform.Stop();
  });
  GameState game;
  StartUp(game, platform);
  RunBattleCycle(game, platform);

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
