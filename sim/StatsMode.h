#pragma once

#include <atomic>
#include <cstdint>

#include "play/GameOutcome.h"
#include "sim/BalanceStats.h"
#include "sim/GameRecords.h"
#include "sim/SimOptions.h"

namespace battle::sim {

// Plays games first_game to first_game + games - 1 on jobs threads and
// tallies them; game i plays from play::GameSeed(seed, i) whatever the number
// of threads, so the tally is the same for any jobs. finished counts the
// games done so far. Each game's outcome also goes to records, when given
// (numbered from 0 there, as the writer counts them).
BalanceTally PlayGames(std::int64_t games, std::uint64_t seed, int jobs, std::int64_t max_battles,
                       std::atomic<std::int64_t>& finished, RecordsWriter* records = nullptr,
                       std::int64_t first_game = 0);

// Plays the games, prints the summary on stdout and returns the exit status.
// A progress line goes to stderr while they run, when stderr is a terminal.
int RunStatistics(const StatsOptions& options);

}  // namespace battle::sim
