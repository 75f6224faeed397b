#pragma once

#include <cstddef>
#include <string_view>

#include "game/GameState.h"

namespace battle {

// What the battle shows, as the game reports it: each call says what has just
// happened (or is about to be seen), at the moment the game reaches it, and
// the view alone decides where and in what colour it appears. A view reads
// the state and never changes it. The game calls nothing else to draw.
//
// The battle screen (screen/BattleScreen.h) draws every call onto the text
// grid; a tool that needs only the game's decisions passes one that draws
// nothing (screen/NoScreen.h).
class BattleView {
 public:
  BattleView() = default;
  BattleView(const BattleView&) = delete;
  BattleView& operator=(const BattleView&) = delete;
  virtual ~BattleView() = default;

  // A new battle begins; its opponent is not chosen yet.
  virtual void BattleBegins(const GameState& game) = 0;
  // A round begins: the whole status of the battle.
  virtual void RoundBegins(const GameState& game) = 0;
  // The heroes' phase comes to the next party slot.
  virtual void PartySlotComes(const GameState& game) = 0;
  // A living hero's turn begins.
  virtual void HeroTurnBegins(const GameState& game) = 0;
  // The hero in CureTarget was cured by amount.
  virtual void HeroCured(const GameState& game, std::size_t slot, float amount) = 0;
  // The fallen hero in ReviveTarget was brought back.
  virtual void HeroRevived(const GameState& game, std::size_t slot) = 0;
  // The acting hero has chosen; whatever a cure showed is over.
  virtual void HeroActionChosen(const GameState& game) = 0;
  // The hero in slot struck the opponent for damage.
  virtual void HeroStrikes(const GameState& game, std::size_t slot, float damage,
                           bool critical) = 0;
  // Thorns sent amount back to the hero in slot, and then that is over.
  virtual void ThornsReflected(const GameState& game, std::size_t slot, float amount) = 0;
  virtual void ThornsReflectionEnds(const GameState& game, std::size_t slot) = 0;
  // The opponent's turn begins.
  virtual void OpponentTurnBegins(const GameState& game) = 0;
  // The opponent's plain blow on the hero in slot.
  virtual void OpponentStrikes(const GameState& game, std::size_t slot, float damage,
                               bool critical) = 0;
  // A boss's spell struck the hero in slot for damage.
  virtual void SpellStrikes(const GameState& game, std::string_view spell, std::size_t slot,
                            float damage) = 0;
  // A boss cast Thorns.
  virtual void ThornsCast(const GameState& game, std::string_view spell) = 0;
  // The battle is won, or lost.
  virtual void BattleWon(const GameState& game) = 0;
  virtual void BattleLost(const GameState& game) = 0;
  // The battle's last pause is over.
  virtual void BattleEnds(const GameState& game) = 0;
};

}  // namespace battle
