/*
 * Resolves a boss's move for whatever platform and view types the caller supplies. The name and
 * roll in the game state select a table entry, whose kind sends control to a spell on one hero, a
 * spell on each living hero, a plain attack or Thorns. TargetSlot and EnemyActionRoll must be set
 * beforehand, since nothing here chooses them.
 */
#pragma once

#include <cstddef>

#include "game/Blows.h"
#include "game/BossTable.h"
#include "game/GameState.h"
#include "game/RulesHost.h"
#include "game/WholeNumbers.h"

namespace battle {

namespace detail {

inline constexpr int kThornsTurnsWhenCast = 5;

// The move of the opponent's row for EnemyActionRoll; the ordinary opponent
// has no row and so no move.
inline const BossMove* FindMove(const GameState& game) {
  const BossRow* row = FindBossRow(game.EnemyName);
  if (row == nullptr) return nullptr;
  const int roll = static_cast<int>(game.EnemyActionRoll);
  for (const BossMove& move : row->moves) {
    if (roll >= move.roll_from && roll <= move.roll_to) return &move;
  }
  // A row whose ranges leave out the roll also ends here, and RunBossMove then does nothing, not
  // even pause.
  return nullptr;
}

// The number of random draws depends on the rule: none for kFixed and kAllButOne, one for the
// others. Adding or moving a draw would shift every later result of a seeded game.
template <RulesPlatform Machine>
float MoveAmount(GameState& game, Machine& platform, const BossMove& move, std::size_t slot) {
  switch (move.rule) {
    case AmountRule::kFixed:
      return move.base;
    case AmountRule::kAllButOne:
      return game.HeroHp[slot] - 1;
    case AmountRule::kFromBossAttack: {
      const double fraction = platform.RandomFraction();
      return FloorOfFraction(fraction, game.EnemyAttack / 2.0) +
             static_cast<float>(FloorDivide(2 * Whole(game.EnemyAttack), 5));
    }
    case AmountRule::kRandom:
      break;
  }
  // With a spread of 40 and a base of 100, a fraction of 0.5 gives 20 + 100 = 120.
  return FloorOfFraction(platform.RandomFraction(), move.spread) + move.base;
}

// The amount drawn, shown, and taken off the hero's HP without a floor; one
// pause.
template <RulesPlatform Machine, RulesView View>
void StrikeHeroWithSpell(GameState& game, Machine& platform, View& view, const BossMove& move,
                         std::size_t slot) {
  game.Damage = MoveAmount(game, platform, move, slot);
  view.SpellStrikes(game, move.name, slot, game.Damage);
  // HP may fall below zero here; RunRound sets it to 0 when the next round begins.
  game.HeroHp[slot] = game.HeroHp[slot] - game.Damage;
  platform.Pause(1);
}

template <RulesPlatform Machine, RulesView View>
void CastThorns(GameState& game, Machine& platform, View& view, const BossMove& move) {
  game.ThornsTurns = kThornsTurnsWhenCast;
  // Thorns has no target, so slot 0 is only a filler; kAllButOne is the one rule that reads the
  // slot, and would not suit this move.
  game.ThornsPercent = MoveAmount(game, platform, move, 0);
  view.ThornsCast(game, move.name);
  platform.Pause(1);
}

}  // namespace detail

// The move that the boss named EnemyName makes for EnemyActionRoll.
template <RulesPlatform Machine, RulesView View>
void RunBossMove(GameState& game, Machine& platform, View& view) {
  const BossMove* move = detail::FindMove(game);
  if (move == nullptr) return;
  switch (move->kind) {
    case MoveKind::kDrawnHero:
      detail::StrikeHeroWithSpell(game, platform, view, *move, Slot(game.TargetSlot));
      break;
    case MoveKind::kEveryLivingHero:
      for (std::size_t k = 1; k <= GameState::kLastPartySlot; ++k) {
        // HP is tested just before each strike, so the pauses and draws follow slot order among
        // the living.
        if (game.HeroHp[k] > 0) detail::StrikeHeroWithSpell(game, platform, view, *move, k);
      }
      break;
    case MoveKind::kPlainAttack:
      StrikeWithPlainAttack(game, platform, view);
      break;
    case MoveKind::kThorns:
      detail::CastThorns(game, platform, view, *move);
      break;
  }
}

}  // namespace battle
