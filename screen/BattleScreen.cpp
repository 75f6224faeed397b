#include "screen/BattleScreen.h"

#include <string_view>

#include "screen/NumberToText.h"
#include "screen/OpponentNames.h"
#include "screen/ScreenLayout.h"

namespace battle {

namespace {

constexpr int kWhite = 15;
constexpr int kCureColor = 2;
constexpr int kResultColor = 6;

using namespace layout;

constexpr std::string_view kBlankLine =
    "                                                                     ";  // 69 blanks
static_assert(kBlankLine.size() == kMessageEndColumn);

int NameRow(std::size_t slot) { return HeroNameRow(static_cast<int>(slot)); }
int EffectRow(std::size_t slot) { return HeroEffectRow(static_cast<int>(slot)); }

}  // namespace

void BattleScreen::PrintNumber(float value) {
  NumberText text = FormatNumber(value);
  text.Append(' ');
  platform_.PrintText(text.View());
}

void BattleScreen::PrintMessage(int row, std::string_view text) {
  platform_.MoveCursor(row, 1);
  platform_.PrintText(text);
  platform_.EndLine();
}

// In the current colour. Ends the line.
void BattleScreen::PrintAmountBeside(std::size_t slot, float amount) {
  platform_.MoveCursor(EffectRow(slot), kEffectColumn);
  PrintNumber(amount);
  platform_.EndLine();
}

// Six blanks over the amount; the cursor ends on column 1 of row 4k + 2.
void BattleScreen::EraseAmountBeside(std::size_t slot) {
  platform_.MoveCursor(EffectRow(slot), kEffectColumn);
  platform_.PrintText("      ");
  platform_.EndLine();
}

void BattleScreen::PrintBlankLine(int row) {
  platform_.MoveCursor(row, 1);
  platform_.PrintText(kBlankLine);
}

void BattleScreen::ClearMessageArea() {
  for (int row = kFirstMessageRow; row <= kLastMessageRow; ++row) PrintBlankLine(row);
}

// The colour stays brown: the closing prompt that may follow a defeat is
// written in it.
void BattleScreen::AnnounceResult(std::string_view message) {
  platform_.SetTextColor(kResultColor);
  platform_.MoveCursor(kResultRow, kResultColumn);
  platform_.PrintText(message);
  platform_.EndLine();
}

void BattleScreen::DrawTopLine(const GameState& game) {
  platform_.MoveCursor(kTopRow, kPanelColumn);
  PrintNumber(game.HeroXpToNext[1]);
  platform_.PrintText("/");
  PrintNumber(game.HeroLevel[1] * 100);
  platform_.NextPrintZone();
  PrintNumber(game.CureTarget);
  platform_.EndLine();
}

void BattleScreen::DrawOpponentName(const GameState& game) {
  platform_.MoveCursor(kOpponentNameRow, kPanelColumn);
  platform_.PrintText(OpponentName(game));
  platform_.EndLine();
}

void BattleScreen::DrawOpponentHp(const GameState& game) {
  platform_.MoveCursor(kOpponentHpRow, kPanelColumn);
  PrintNumber(game.EnemyHp);
  platform_.PrintText("/");
  PrintNumber(game.EnemyMaxHp);
  platform_.EndLine();
}

void BattleScreen::DrawThornsRow(const GameState& game) {
  platform_.MoveCursor(kThornsRow, kPanelColumn);
  platform_.PrintText("Thorns");
  PrintNumber(game.ThornsTurns);
  platform_.PrintText("  ");
  PrintNumber(game.ThornsPercent);
  platform_.PrintText("%");
  platform_.EndLine();
}

void BattleScreen::DrawBossMark(const GameState& game) {
  if (game.BossFight != 1) return;
  platform_.MoveCursor(kBossMarkRow, kBossMarkColumn);
  platform_.PrintText("BOSS");
  platform_.EndLine();
}

// Every slot from 1 to 5 that holds a hero shows its name, level and HP; the
// empty slot 5 draws nothing. The long form, before each slot of the heroes'
// phase, ends the HP with one more blank.
void BattleScreen::DrawPartyPanel(const GameState& game, HpField form) {
  for (std::size_t k = 1; k <= GameState::kLastPartySlot; ++k) {
    if (!(game.HeroMaxHp[k] > 0)) continue;
    platform_.MoveCursor(NameRow(k), kHeroColumn);
    platform_.PrintText(game.HeroName[k]);
    platform_.EndLine();
    platform_.MoveCursor(NameRow(k), kLevelColumn);
    platform_.PrintText("Lvl");
    PrintNumber(game.HeroLevel[k]);
    platform_.EndLine();
    platform_.MoveCursor(EffectRow(k), kHeroColumn);
    PrintNumber(game.HeroHp[k]);
    platform_.PrintText("/");
    PrintNumber(game.HeroMaxHp[k]);
    if (form == HpField::kLong) platform_.PrintText(" ");
    platform_.EndLine();
  }
}

void BattleScreen::BattleBegins(const GameState& /*game*/) { platform_.ClearScreen(); }

void BattleScreen::RoundBegins(const GameState& game) {
  platform_.SetTextColor(kWhite);
  platform_.ClearScreen();
  DrawTopLine(game);
  DrawOpponentName(game);
  DrawOpponentHp(game);
  DrawBossMark(game);
  DrawPartyPanel(game, HpField::kShort);
}

void BattleScreen::PartySlotComes(const GameState& game) { DrawPartyPanel(game, HpField::kLong); }

void BattleScreen::HeroTurnBegins(const GameState& game) {
  DrawOpponentName(game);
  DrawOpponentHp(game);
  DrawThornsRow(game);
  DrawBossMark(game);
  ClearMessageArea();
}

void BattleScreen::HeroCured(const GameState& /*game*/, std::size_t slot, float amount) {
  PrintMessage(kSupportRow, "CURE");
  platform_.SetTextColor(kCureColor);
  PrintAmountBeside(slot, amount);
  platform_.SetTextColor(kWhite);
}

void BattleScreen::HeroRevived(const GameState& /*game*/, std::size_t /*slot*/) {
  PrintMessage(kSupportRow, "LIFE");
}

// The cure field is erased in every turn, whatever the action; with no cure
// target (slot 6) that is row 25.
void BattleScreen::HeroActionChosen(const GameState& game) {
  EraseAmountBeside(Slot(game.CureTarget));
}

void BattleScreen::HeroStrikes(const GameState& game, std::size_t /*slot*/, float damage,
                               bool critical) {
  if (critical) {
    // No cursor move: the notice lands where erasing the cure field left it,
    // on column 1 below the cure target's effect column.
    platform_.PrintText("CRITICAL!!!");
    platform_.EndLine();
  }
  platform_.MoveCursor(kBlowRow, 1);
  platform_.PrintText(OpponentName(game));
  platform_.PrintText(" got hurt");
  PrintNumber(damage);
  platform_.EndLine();
}

void BattleScreen::ThornsReflected(const GameState& /*game*/, std::size_t slot, float amount) {
  PrintAmountBeside(slot, amount);
}

void BattleScreen::ThornsReflectionEnds(const GameState& /*game*/, std::size_t slot) {
  EraseAmountBeside(slot);
}

// Row 7 is blanked first, so a shorter name leaves nothing of the last one.
void BattleScreen::OpponentTurnBegins(const GameState& game) {
  PrintBlankLine(kOpponentNameRow);
  DrawOpponentName(game);
  DrawOpponentHp(game);
  ClearMessageArea();
}

void BattleScreen::OpponentStrikes(const GameState& /*game*/, std::size_t slot, float damage,
                                   bool critical) {
  if (critical) PrintMessage(kOpponentRow, "CRITICAL!!!");
  PrintAmountBeside(slot, damage);
}

void BattleScreen::SpellStrikes(const GameState& /*game*/, std::string_view spell, std::size_t slot,
                                float damage) {
  PrintMessage(kOpponentRow, spell);
  PrintAmountBeside(slot, damage);
}

void BattleScreen::ThornsCast(const GameState& /*game*/, std::string_view spell) {
  PrintMessage(kOpponentRow, spell);
}

void BattleScreen::BattleWon(const GameState& /*game*/) { AnnounceResult("You WIN!!!!!!!!!!!1!"); }

void BattleScreen::BattleLost(const GameState& /*game*/) { AnnounceResult("You died, you lose!"); }

void BattleScreen::BattleEnds(const GameState& /*game*/) { platform_.ClearScreen(); }

}  // namespace battle
