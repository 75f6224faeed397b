/*
 * Carries out a boss's turn from values already in the game state: the enemy's name picks a row,
 * the action roll picks a move in it, and the move's kind decides whom it hits. Spells and Thorns
 * get their number from one shared amount rule, while a plain attack goes through the common
 * weapon blow.
 */
#include "game/BossMoves.h"

#include "game/OpponentTurn.h"
#include "game/WholeNumbers.h"

namespace battle {

namespace {

using enum MoveKind;
using enum AmountRule;

constexpr int kThornsTurnsWhenCast = 5;

// The move of the opponent's row for EnemyActionRoll; the ordinary opponent
// has no row and so no move.
const BossMove* FindMove(const GameState& game) {
  const BossRow* row = FindBossRow(game.EnemyName);
  if (row == nullptr) return nullptr;
  const int roll = static_cast<int>(game.EnemyActionRoll);
  for (const BossMove& move : row->moves) {
    // Both ends of the range count, and the first move that matches wins.
    if (roll >= move.roll_from && roll <= move.roll_to) return &move;
  }
  return nullptr;
}

float MoveAmount(GameState& game, Platform& platform, const BossMove& move, std::size_t slot) {
  switch (move.rule) {
    case kFixed:
      return move.base;
    case kAllButOne:
      // Leaves the hero at exactly 1 HP: 250 HP gives 249 damage. Like a fixed amount, it draws no
      // random number.
      return game.HeroHp[slot] - 1;
    case kFromBossAttack: {
      const double fraction = platform.RandomFraction();
      // With an attack of 100 the draw is scaled by 50 and the steady part is 2 * 100 / 5 = 40.
      return FloorOfFraction(fraction, game.EnemyAttack / 2.0) +
             static_cast<float>(FloorDivide(2 * Whole(game.EnemyAttack), 5));
    }
    case kRandom:
      break;
  }
  return FloorOfFraction(platform.RandomFraction(), move.spread) + move.base;
}

// The amount drawn, shown, and taken off the hero's HP without a floor; one
// pause.
void StrikeHeroWithSpell(GameState& game, Platform& platform, BattleView& view,
                         const BossMove& move, std::size_t slot) {
  game.Damage = MoveAmount(game, platform, move, slot);
  // The view is told before the HP drops, so it still sees the hero's old HP beside the new
  // Damage.
  view.SpellStrikes(game, move.name, slot, game.Damage);
  game.HeroHp[slot] = game.HeroHp[slot] - game.Damage;
  platform.Pause(1);
}

void CastThorns(GameState& game, Platform& platform, BattleView& view, const BossMove& move) {
  game.ThornsTurns = kThornsTurnsWhenCast;
  game.ThornsPercent = MoveAmount(game, platform, move, 0);
  view.ThornsCast(game, move.name);
  platform.Pause(1);
}

}  // namespace

void RunBossMove(GameState& game, Platform& platform, BattleView& view) {
  const BossMove* move = FindMove(game);
  if (move == nullptr) return;
  switch (move->kind) {
    case kDrawnHero:
      StrikeHeroWithSpell(game, platform, view, *move, Slot(game.TargetSlot));
      break;
    case kEveryLivingHero:
      for (std::size_t k = 1; k <= GameState::kLastPartySlot; ++k) {
        // Fallen heroes are skipped without a draw or a pause; each living one gets an amount of
        // its own.
        if (game.HeroHp[k] > 0) StrikeHeroWithSpell(game, platform, view, *move, k);
      }
      break;
    case kPlainAttack:
      StrikeWithPlainAttack(game, platform, view);
      break;
    case kThorns:
      CastThorns(game, platform, view, *move);
      break;
  }
}

}  // namespace battle
