#pragma once

#include <cstdint>

#include "play/GameOutcome.h"

namespace battle::bench {

// The floor of battle-sim --games: one game's record from a direct loop of the
// rules, written out afresh here in one function, with no platform, no view
// and no call per draw but the generator's (the same stream, std::mt19937_64's,
// and the same float arithmetic). It is what the statistics could cost at
// best, and, written apart from game/, an oracle for their records: the
// benchmark and its test check that it comes to what the game comes to.
play::GameOutcome PlayFloorGame(std::uint64_t seed, std::int64_t max_battles);

}  // namespace battle::bench
