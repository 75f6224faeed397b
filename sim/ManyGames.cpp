#include "sim/ManyGames.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace battle::sim {

int WorkerCount(std::int64_t games, int jobs) {
  return static_cast<int>(std::clamp<std::int64_t>(jobs, 1, std::max<std::int64_t>(1, games)));
}

void PlayOnThreads(std::int64_t games, int workers,
                   const std::function<void(int worker, std::int64_t game)>& play) {
  std::atomic<std::int64_t> next{0};
  std::vector<std::jthread> threads;
  threads.reserve(static_cast<std::size_t>(workers));
  for (int worker = 0; worker < workers; ++worker) {
    threads.emplace_back([&, worker] {
      for (std::int64_t game = next++; game < games; game = next++) play(worker, game);
    });
  }
}  // Every thread joins here.

}  // namespace battle::sim
