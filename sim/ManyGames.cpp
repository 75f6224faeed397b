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
  // The games are handed out a few at a time, so that the threads seldom
  // meet at the shared counter, and never so many that one thread is left
  // with a long tail of them: at least some 64 turns for each thread.
  const std::int64_t step = std::clamp<std::int64_t>(games / (std::int64_t{workers} * 64), 1, 16);
  std::atomic<std::int64_t> next{0};
  std::vector<std::jthread> threads;
  threads.reserve(static_cast<std::size_t>(workers));
  for (int worker = 0; worker < workers; ++worker) {
    threads.emplace_back([&, worker] {
      for (std::int64_t first = next.fetch_add(step); first < games; first = next.fetch_add(step)) {
        const std::int64_t end = std::min(games, first + step);
        for (std::int64_t game = first; game < end; ++game) play(worker, game);
      }
    });
  }
}  // Every thread joins here.

}  // namespace battle::sim
