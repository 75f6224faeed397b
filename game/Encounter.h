/*
 * Sets up each battle's opponent in the shared GameState. StartBattle draws EncounterRoll from 0
 * to 119: below 95 it builds an ordinary opponent scaled to the party's level, otherwise it tries
 * the boss table, which falls back to an ordinary one when no row qualifies. The opponent's final
 * maximum HP then becomes the experience the battle pays.
 */
#pragma once

#include <cstddef>

#include "game/BossTable.h"
#include "game/GameState.h"
#include "game/RulesHost.h"
#include "game/WholeNumbers.h"

namespace battle {

namespace detail {
inline constexpr float kBossRollFrom = 95;
}  // namespace detail

// Encounter generation.
template <RulesPlatform Machine>
void MakeOrdinaryOpponent(GameState& game, Machine& platform) {
  const double level = PartyLevel(game);
  game.EnemyName = Opponent::kEnemy;
  game.EnemyMaxHp =
      static_cast<float>(level * 8 + FloorOfFraction(platform.RandomFraction(), level * 8));
  game.EnemyHp = game.EnemyMaxHp;
  game.EnemyAttack =
      static_cast<float>(level * 3 + FloorOfFraction(platform.RandomFraction(), level * 3));
  game.EnemyDefense = FloorOfFraction(platform.RandomFraction(), level * 2);
}

// Every qualifying row overwrites the one before, and every one of them is
// marked as met: the opponent is the highest qualifying boss.
template <RulesPlatform Machine>
void ChooseBoss(GameState& game, Machine& platform) {
  bool chosen = false;
  for (std::size_t row = 1; row <= GameState::kBosses; ++row) {
    const BossRow& boss = kBossTable[row - 1];
    // Strictly above: at level 10 with no flags set, rows 1 and 2 both qualify, so Andariel is
    // fought and row 1 counts as met too.
    if (PartyLevel(game) > boss.above_level && game.BossMet[row] == 0) {
      chosen = true;
      game.EnemyName = boss.boss;
      game.EnemyMaxHp = boss.max_hp;
      game.EnemyAttack = boss.attack;
      game.EnemyDefense = boss.defense;
      game.EnemyHp = game.EnemyMaxHp;
      game.BossMet[row] = 1;
      game.BossFight = 1;
    }
  }
  if (!chosen) MakeOrdinaryOpponent(game, platform);
}

// Clears the screen and generates the opponent.
template <RulesPlatform Machine, RulesView View>
void StartBattle(GameState& game, Machine& platform, View& view) {
  game.BossFight = 0;
  view.BattleBegins(game);
  game.EncounterRoll = FloorOfFraction(platform.RandomFraction(), 120);
  if (game.EncounterRoll < detail::kBossRollFrom) {
    MakeOrdinaryOpponent(game, platform);
  } else {
    ChooseBoss(game, platform);
  }
  // Only an opponent from the ordinary roll gets 4 more HP per level, not the fallback from
  // ChooseBoss: at level 1 that is 12 to 19 HP against 8 to 15.
  if (game.EncounterRoll < detail::kBossRollFrom) {
    game.EnemyMaxHp = game.EnemyMaxHp + PartyLevel(game) * 4;
    game.EnemyHp = game.EnemyMaxHp;
  }
  game.BattleXp = game.EnemyMaxHp;
  game.HeroAttacks = 0;
}

}  // namespace battle
