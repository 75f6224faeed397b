/*
 * Stands between the battle rules and a screen as the BattleView that the rules call. Each call
 * goes to the screen with its arguments unchanged, and the two that bring a result also mark the
 * shared MomentFinder. That mark waits there until the next frame is seen, when the finder reads
 * the outcome from the game's state and clears it.
 */
#pragma once

#include <cstddef>
#include <string_view>

#include "game/BattleView.h"
#include "game/GameState.h"
#include "play/Moments.h"

namespace battle::play {

// Passes every call on to the screen, and tells the moment finder when a
// battle's result is out: the frame that follows shows it. The screen's own
// type keeps the calls direct.
template <class Screen>
class ResultWatch final : public BattleView {
 public:
  // Keeps references only: the screen and the finder must both outlive the watch.
  ResultWatch(Screen& screen, MomentFinder& moments) : screen_(screen), moments_(moments) {}

  void BattleBegins(const GameState& game) override { screen_.BattleBegins(game); }
  void RoundBegins(const GameState& game) override { screen_.RoundBegins(game); }
  void PartySlotComes(const GameState& game) override { screen_.PartySlotComes(game); }
  void HeroTurnBegins(const GameState& game) override { screen_.HeroTurnBegins(game); }
  void HeroCured(const GameState& game, std::size_t slot, float amount) override {
    screen_.HeroCured(game, slot, amount);
  }
  void HeroRevived(const GameState& game, std::size_t slot) override {
    screen_.HeroRevived(game, slot);
  }
  void HeroActionChosen(const GameState& game) override { screen_.HeroActionChosen(game); }
  void HeroStrikes(const GameState& game, std::size_t slot, float damage, bool critical) override {
    screen_.HeroStrikes(game, slot, damage, critical);
  }
  void ThornsReflected(const GameState& game, std::size_t slot, float amount) override {
    screen_.ThornsReflected(game, slot, amount);
  }
  void ThornsReflectionEnds(const GameState& game, std::size_t slot) override {
    screen_.ThornsReflectionEnds(game, slot);
  }
  void OpponentTurnBegins(const GameState& game) override { screen_.OpponentTurnBegins(game); }
  void OpponentStrikes(const GameState& game, std::size_t slot, float damage,
                       bool critical) override {
    screen_.OpponentStrikes(game, slot, damage, critical);
  }
  void SpellStrikes(const GameState& game, std::string_view spell, std::size_t slot,
                    float damage) override {
    screen_.SpellStrikes(game, spell, slot, damage);
  }
  void ThornsCast(const GameState& game, std::string_view spell) override {
    screen_.ThornsCast(game, spell);
  }
  void BattleWon(const GameState& game) override {
    screen_.BattleWon(game);
    // Comes after the screen's call, so a frame reached inside that call would not count as the
    // one showing the result. Victory and defeat set the same mark, because the finder tells them
    // apart by EnemyHp: below 1 is a win.
    moments_.ResultOut();
  }
  void BattleLost(const GameState& game) override {
    screen_.BattleLost(game);
    moments_.ResultOut();
  }
  void BattleEnds(const GameState& game) override { screen_.BattleEnds(game); }

 private:
  Screen& screen_;
  MomentFinder& moments_;
};

}  // namespace battle::play
