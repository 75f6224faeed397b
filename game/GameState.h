#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/BossTable.h"

namespace battle {

// Everything the game keeps, from start-up to the end of the program. Every
// number is a 32-bit float holding a whole number; flags are 0 or 1.
//
// The party table has eleven slots, 0 to 10. The heroes stand in slots 1 to 4;
// slot 5 is the empty slot that every pass over the party visits and skips;
// slot 6 of HeroHp holds the cure threshold; the rest stay 0.
struct GameState {
  static constexpr int kPartySlots = 11;
  static constexpr int kBosses = kBossCount;
  // Every pass over the party but the round checks runs from slot 1 to the
  // empty slot 5.
  static constexpr int kLastPartySlot = 5;

  // The party table.
  std::array<std::string, kPartySlots> HeroName{};
  std::array<float, kPartySlots> HeroMaxHp{};
  std::array<float, kPartySlots> HeroHp{};
  std::array<float, kPartySlots> HeroAttack{};
  std::array<float, kPartySlots> HeroXpToNext{};
  std::array<float, kPartySlots> HeroLevel{};

  // The opponent record. EnemyName says who it is: the ordinary Enemy or a
  // boss by its row; the screen shows the name that goes with it.
  Opponent EnemyName = Opponent::kEnemy;
  float EnemyMaxHp = 0;
  float EnemyHp = 0;
  float EnemyAttack = 0;
  float EnemyDefense = 0;
  float BossFight = 0;
  float BattleXp = 0;

  // One flag per row of the boss table, BossMet[1] to BossMet[8]; index 0 is
  // unused so that the numbers match the table's rows.
  std::array<float, kBosses + 1> BossMet{};

  // Battle scratch values: each carries one decision from the step that makes
  // it to the steps that use it.
  float EncounterRoll = 0;
  float HeroAttacks = 0;
  float CureTarget = 0;
  float ReviveTarget = 0;
  float TurnRoll = 0;
  float Damage = 0;
  float CritRoll = 0;
  float ThornsTurns = 0;
  float ThornsPercent = 0;
  float ThornsDamage = 0;
  float TargetSlot = 0;
  float EnemyActionRoll = 0;
};

// A number used as a party slot, as an index into the party table: rounded
// half away from zero, as std::lround rounds, without the library call. The
// part after the point is exact in float: below 2^23 the whole part is a float
// of no finer step than the value, and from there on every float is whole.
inline std::size_t Slot(float value) {
  const auto whole = static_cast<std::int64_t>(value);
  const float rest = value - static_cast<float>(whole);
  const std::int64_t rounded = whole + (rest >= 0.5F ? 1 : 0) - (rest <= -0.5F ? 1 : 0);
  return static_cast<std::size_t>(rounded);
}

// The party's level: every hero shares the level of slot 1.
inline float PartyLevel(const GameState& game) { return game.HeroLevel[1]; }

}  // namespace battle
