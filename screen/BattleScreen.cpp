#include "screen/BattleScreen.h"

#include <string_view>

#include "screen/NumberToText.h"

namespace battle {

namespace {

constexpr int kWhite = 15;
constexpr int kHeroColumn = 52;
constexpr int kEffectColumn = 40;
constexpr int kLevelColumn = 65;
constexpr std::string_view kBlankLine =
    "                                                                     ";  // 69 blanks
static_assert(kBlankLine.size() == 69);

void PrintBlankLine(Platform& platform, int row) {
  platform.MoveCursor(row, 1);
  platform.PrintText(kBlankLine);
}

void DrawTopLine(GameState& game, Platform& platform) {
  platform.MoveCursor(1, 5);
  PrintNumber(platform, game.HeroXpToNext[1]);
  platform.PrintText("/");
  PrintNumber(platform, game.HeroLevel[1] * 100);
  platform.NextPrintZone();
  PrintNumber(platform, game.CureTarget);
  platform.EndLine();
}

void DrawOpponentName(GameState& game, Platform& platform) {
  platform.MoveCursor(7, 5);
  platform.PrintText(game.EnemyName);
  platform.EndLine();
}

void DrawOpponentHp(GameState& game, Platform& platform) {
  platform.MoveCursor(9, 5);
  PrintNumber(platform, game.EnemyHp);
  platform.PrintText("/");
  PrintNumber(platform, game.EnemyMaxHp);
  platform.EndLine();
}

void DrawThornsRow(GameState& game, Platform& platform) {
  platform.MoveCursor(11, 5);
  platform.PrintText("Thorns");
  PrintNumber(platform, game.ThornsTurns);
  platform.PrintText("  ");
  PrintNumber(platform, game.ThornsPercent);
  platform.PrintText("%");
  platform.EndLine();
}

void DrawBossMark(GameState& game, Platform& platform) {
  if (game.BossFight != 1) return;
  platform.MoveCursor(15, 8);
  platform.PrintText("BOSS");
  platform.EndLine();
}

enum class HpField { kShort, kLong };

// Slots 1 to 5: a fallen hero's HP becomes exactly 0, and every slot that
// holds a hero shows its name, level and HP. The empty slot 5 draws nothing.
void DrawPartyPanel(GameState& game, Platform& platform, HpField form) {
  for (game.PanelSlot = 1; game.PanelSlot <= GameState::kLastPartySlot; ++game.PanelSlot) {
    const std::size_t k = Slot(game.PanelSlot);
    if (game.HeroHp[k] < 1) game.HeroHp[k] = 0;
    if (!(game.HeroMaxHp[k] > 0)) continue;
    const int name_row = static_cast<int>(k) * 4;
    platform.MoveCursor(name_row, kHeroColumn);
    platform.PrintText(game.HeroName[k]);
    platform.EndLine();
    platform.MoveCursor(name_row, kLevelColumn);
    platform.PrintText("Lvl");
    PrintNumber(platform, game.HeroLevel[k]);
    platform.EndLine();
    platform.MoveCursor(name_row + 1, kHeroColumn);
    PrintNumber(platform, game.HeroHp[k]);
    platform.PrintText("/");
    PrintNumber(platform, game.HeroMaxHp[k]);
    if (form == HpField::kLong) platform.PrintText(" ");
    platform.EndLine();
  }
}

}  // namespace

void PrintNumber(Platform& platform, float value) {
  NumberText text = FormatNumber(value);
  text.Append(' ');
  platform.PrintText(text.View());
}

void PrintMessage(Platform& platform, int row, std::string_view text) {
  platform.MoveCursor(row, 1);
  platform.PrintText(text);
  platform.EndLine();
}

void PrintAmountBeside(Platform& platform, std::size_t slot, float amount) {
  platform.MoveCursor(static_cast<int>(slot) * 4 + 1, kEffectColumn);
  PrintNumber(platform, amount);
  platform.EndLine();
}

void EraseAmountBeside(Platform& platform, std::size_t slot) {
  platform.MoveCursor(static_cast<int>(slot) * 4 + 1, kEffectColumn);
  platform.PrintText("      ");
  platform.EndLine();
}

void DrawStatusScreen(GameState& game, Platform& platform) {
  platform.SetTextColor(kWhite);
  platform.ClearScreen();
  DrawTopLine(game, platform);
  DrawOpponentName(game, platform);
  DrawOpponentHp(game, platform);
  DrawBossMark(game, platform);
  DrawPartyPanel(game, platform, HpField::kShort);
}

void RedrawPartyPanel(GameState& game, Platform& platform) {
  DrawPartyPanel(game, platform, HpField::kLong);
}

void RedrawOpponentPanel(GameState& game, Platform& platform) {
  DrawOpponentName(game, platform);
  DrawOpponentHp(game, platform);
  DrawThornsRow(game, platform);
  DrawBossMark(game, platform);
}

void RedrawOpponentNameAndHp(GameState& game, Platform& platform) {
  PrintBlankLine(platform, 7);
  DrawOpponentName(game, platform);
  DrawOpponentHp(game, platform);
}

void ClearMessageArea(Platform& platform) {
  for (int row = 20; row <= 23; ++row) PrintBlankLine(platform, row);
}

}  // namespace battle
