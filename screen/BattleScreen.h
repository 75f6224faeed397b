#pragma once

#include <cstddef>
#include <string_view>

#include "game/BattleView.h"
#include "game/GameState.h"
#include "platform/Platform.h"

namespace battle {

// The battle screen: where and in what colour everything the game reports
// appears on the platform's 80 x 30 text page. Every row, column and colour
// of the battle lives here.
//
//   row 1, column 5      experience still needed / needed in all, the cure slot
//   rows 7 to 15         the opponent: name (7), HP (9), Thorns (11), BOSS (15)
//   rows 4k and 4k + 1   hero k from column 52: name, level (column 65), HP
//   row 4k + 1, col. 40  amounts that concern hero k (cures in green)
//   row 13, column 20    the battle's result, in brown
//   rows 20 to 23        the message area, columns 1 to 69
class BattleScreen final : public BattleView {
 public:
  explicit BattleScreen(Platform& platform) : platform_(platform) {}

  void BattleBegins(const GameState& game) override;
  void RoundBegins(const GameState& game) override;
  void PartySlotComes(const GameState& game) override;
  void HeroTurnBegins(const GameState& game) override;
  void HeroCured(const GameState& game, std::size_t slot, float amount) override;
  void HeroRevived(const GameState& game, std::size_t slot) override;
  void HeroActionChosen(const GameState& game) override;
  void HeroStrikes(const GameState& game, std::size_t slot, float damage, bool critical) override;
  void ThornsReflected(const GameState& game, std::size_t slot, float amount) override;
  void ThornsReflectionEnds(const GameState& game, std::size_t slot) override;
  void OpponentTurnBegins(const GameState& game) override;
  void OpponentStrikes(const GameState& game, std::size_t slot, float damage,
                       bool critical) override;
  void SpellStrikes(const GameState& game, std::string_view spell, std::size_t slot,
                    float damage) override;
  void ThornsCast(const GameState& game, std::string_view spell) override;
  void BattleWon(const GameState& game) override;
  void BattleLost(const GameState& game) override;
  void BattleEnds(const GameState& game) override;

 private:
  enum class HpField { kShort, kLong };

  void PrintNumber(float value);
  void PrintMessage(int row, std::string_view text);
  void PrintAmountBeside(std::size_t slot, float amount);
  void EraseAmountBeside(std::size_t slot);
  void PrintBlankLine(int row);
  void ClearMessageArea();
  void AnnounceResult(std::string_view message);

  void DrawTopLine(const GameState& game);
  void DrawOpponentName(const GameState& game);
  void DrawOpponentHp(const GameState& game);
  void DrawThornsRow(const GameState& game);
  void DrawBossMark(const GameState& game);
  void DrawPartyPanel(const GameState& game, HpField form);

  Platform& platform_;
};

}  // namespace battle
