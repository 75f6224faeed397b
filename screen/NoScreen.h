#pragma once

#include "game/BattleView.h"

namespace battle {

// A view that shows nothing: for tools that need the game's decisions and not
// its pictures. The game plays exactly as it does on the battle screen.
class NoScreen final : public BattleView {
 public:
  void BattleBegins(const GameState& /*game*/) override {}
  void RoundBegins(const GameState& /*game*/) override {}
  void PartySlotComes(const GameState& /*game*/) override {}
  void HeroTurnBegins(const GameState& /*game*/) override {}
  void HeroCured(const GameState& /*game*/, std::size_t /*slot*/, float /*amount*/) override {}
  void HeroRevived(const GameState& /*game*/, std::size_t /*slot*/) override {}
  void HeroActionChosen(const GameState& /*game*/) override {}
  void HeroStrikes(const GameState& /*game*/, std::size_t /*slot*/, float /*damage*/,
                   bool /*critical*/) override {}
  void ThornsReflected(const GameState& /*game*/, std::size_t /*slot*/, float /*amount*/) override {
  }
  void ThornsReflectionEnds(const GameState& /*game*/, std::size_t /*slot*/) override {}
  void OpponentTurnBegins(const GameState& /*game*/) override {}
  void OpponentStrikes(const GameState& /*game*/, std::size_t /*slot*/, float /*damage*/,
                       bool /*critical*/) override {}
  void SpellStrikes(const GameState& /*game*/, std::string_view /*spell*/, std::size_t /*slot*/,
                    float /*damage*/) override {}
  void ThornsCast(const GameState& /*game*/, std::string_view /*spell*/) override {}
  void BattleWon(const GameState& /*game*/) override {}
  void BattleLost(const GameState& /*game*/) override {}
  void BattleEnds(const GameState& /*game*/) override {}
};

}  // namespace battle
