#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "game/BattleView.h"
#include "game/GameState.h"
#include "platform/TextGrid.h"

namespace battle {

// The text of row from first_column to last_column without the blanks around
// it.
std::string TextOnRow(const TextGrid& grid, int row, int first_column, int last_column);

// Every action line the screen shows now, where SpokenView reads them: the
// message rows from the top, then the battle's result. For a listener who
// comes in mid-game (a clip's first frame), to whom all of it is news.
std::vector<std::string> LinesOnScreen(const TextGrid& grid);

// The battle screen as a screen reader hears it: every report goes on to the
// screen that draws it, and each action line that report writes is read back
// from the grid and kept, in the order the game writes them: a support action
// ("CURE", "LIFE"), a critical notice, a blow ("Enemy got hurt 24"), the
// opponent's critical hit or spell, and the battle's result. Redrawn panels,
// HP and amounts are not told, nor a line written again in its place in the
// same turn (a boss's spell striking one hero after another).
//
// The one source of the game's lines in words: the web page's live region
// speaks them, the .txt battle log and battle-sim --lines write them.
class SpokenView final : public BattleView {
 public:
  SpokenView(BattleView& screen, const TextGrid& grid) : screen_(screen), grid_(grid) {}

  void BattleBegins(const GameState& game) override;
  void RoundBegins(const GameState& game) override;
  void PartySlotComes(const GameState& game) override { screen_.PartySlotComes(game); }
  void HeroTurnBegins(const GameState& game) override;
  void HeroCured(const GameState& game, std::size_t slot, float amount) override;
  void HeroRevived(const GameState& game, std::size_t slot) override;
  void HeroActionChosen(const GameState& game) override { screen_.HeroActionChosen(game); }
  void HeroStrikes(const GameState& game, std::size_t slot, float damage, bool critical) override;
  void ThornsReflected(const GameState& game, std::size_t slot, float amount) override {
    screen_.ThornsReflected(game, slot, amount);
  }
  void ThornsReflectionEnds(const GameState& game, std::size_t slot) override {
    screen_.ThornsReflectionEnds(game, slot);
  }
  void OpponentTurnBegins(const GameState& game) override;
  void OpponentStrikes(const GameState& game, std::size_t slot, float damage,
                       bool critical) override;
  void SpellStrikes(const GameState& game, std::string_view spell, std::size_t slot,
                    float damage) override;
  void ThornsCast(const GameState& game, std::string_view spell) override;
  void BattleWon(const GameState& game) override;
  void BattleLost(const GameState& game) override;
  void BattleEnds(const GameState& game) override;

  // The lines kept since the last call that the screen shows now, each once:
  // a line written over before the screen was shown was never seen, one
  // written twice in the same place was seen once, and one told before in
  // this turn, in the same place, is not new.
  std::vector<std::string> TakeLinesShown();

 private:
  struct Line {
    int row;
    int first_column;
    int last_column;
    std::string text;
  };

  // Keeps TextOnRow, unless it is blank.
  void SayRow(int row, int first_column, int last_column);

  // A new turn, or a cleared screen: every line written from now on is new.
  void ForgetTold() { told_.clear(); }

  BattleView& screen_;
  const TextGrid& grid_;
  std::vector<Line> kept_;
  // The lines told in this turn.
  std::vector<Line> told_;
};

}  // namespace battle
