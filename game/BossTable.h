#pragma once

#include <array>
#include <string_view>

#include "game/GameState.h"

namespace battle {

// One row of the boss table: who comes, from which party level on (strictly
// above above_level), and with what values.
struct BossRow {
  std::string_view name;
  float above_level;
  float max_hp;
  float attack;
  float defense;
};

// The boss table, in the order encounter generation tries it: row r (from 1)
// sets BossMet[r] when it is passed over, and is kBossTable[r - 1] here.
inline constexpr std::array<BossRow, GameState::kBosses> kBossTable = {{
    {"Sorceress Yolva", 4, 720, 20, 10},
    {"Andariel", 9, 1320, 190, 20},
    {"Duriel", 14, 1635, 650, 45},
    {"Mephisto", 19, 2104, 700, 55},
    {"Diablo", 24, 2057, 1025, 110},
    {"Baal", 29, 2157, 2100, 250},
    {"Sorceress Yolva 2", 34, 720, 120, 610},
    {"Prime Evils", 39, 6318, 3825, 600},
}};

}  // namespace battle
