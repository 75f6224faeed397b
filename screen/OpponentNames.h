#pragma once

#include <array>
#include <string_view>

#include "game/BossTable.h"
#include "game/GameState.h"

namespace battle {

// The names the screen shows for each opponent, by its row of the boss table
// (0 is the ordinary opponent). "Sorceress Yolva" and "Sorceress Yolva 2" are
// two bosses of their own.
inline constexpr std::array<std::string_view, kBossCount + 1> kOpponentNames = {
    "Enemy", "Sorceress Yolva",   "Andariel",    "Duriel", "Mephisto", "Diablo",
    "Baal",  "Sorceress Yolva 2", "Prime Evils",
};

constexpr std::string_view OpponentName(Opponent opponent) {
  return kOpponentNames[BossRowOf(opponent)];
}
inline std::string_view OpponentName(const GameState& game) { return OpponentName(game.EnemyName); }

}  // namespace battle
