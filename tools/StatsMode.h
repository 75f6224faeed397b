#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "tools/GameRecord.h"
#include "tools/SimOptions.h"

namespace battle::sim {

// Plays games 0 to games - 1 on jobs threads; record i is game i's whatever
// the number of threads. finished counts the games done so far.
std::vector<GameRecord> PlayGames(std::int64_t games, std::uint64_t seed, int jobs,
                                  std::int64_t max_battles, std::atomic<std::int64_t>& finished);

// Plays the games, prints the summary on stdout and returns the exit status.
// A progress line goes to stderr while they run, when stderr is a terminal.
int RunStatistics(const StatsOptions& options);

}  // namespace battle::sim
