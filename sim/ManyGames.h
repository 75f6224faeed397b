#pragma once

#include <cstdint>
#include <functional>

namespace battle::sim {

// How many threads play games at once: jobs, but at least one and no more
// than there are games.
int WorkerCount(std::int64_t games, int jobs);

// Plays games 0 to games - 1 on workers threads, each thread taking the next
// game nobody has taken yet: play(worker, game) runs on thread worker, from 0
// to workers - 1. Returns once every game is played and every thread joined.
// What a game comes to must depend on its number alone, so that the result is
// the same for any number of threads.
void PlayOnThreads(std::int64_t games, int workers,
                   const std::function<void(int worker, std::int64_t game)>& play);

}  // namespace battle::sim
