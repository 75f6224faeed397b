// The floor of the statistics benchmark is also its oracle: a direct loop of
// the rules, written apart from game/, that must come to the game's records.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "bench/StatsFloor.h"
#include "play/GameOutcome.h"

namespace battle::bench {
namespace {

// The games of battle-sim --games, from its default base seed 0, and of a
// second base with a tight battle limit. BATTLE_FLOOR_GAMES asks for more
// (the benchmark itself checks 100,000).
std::int64_t GamesToCheck() {
  const char* asked = std::getenv("BATTLE_FLOOR_GAMES");
  return asked != nullptr ? std::stoll(asked) : 10'000;
}

TEST(StatsFloor, ComesToTheRecordsOfTheGame) {
  play::OutcomePlayer player;
  const std::int64_t games = GamesToCheck();
  for (std::int64_t game = 0; game < games; ++game) {
    const std::uint64_t seed = play::GameSeed(0, static_cast<std::uint64_t>(game));
    ASSERT_EQ(PlayFloorGame(seed, 1'000'000), player.Play(seed, 1'000'000)) << "game " << game;
  }
  for (std::int64_t game = 0; game < games / 10; ++game) {
    const std::uint64_t seed = play::GameSeed(99, static_cast<std::uint64_t>(game));
    const std::int64_t limit = 1 + game % 300;
    ASSERT_EQ(PlayFloorGame(seed, limit), player.Play(seed, limit)) << "game " << game;
  }
}

}  // namespace
}  // namespace battle::bench
