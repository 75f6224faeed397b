#pragma once

namespace battle::layout {

// Where the battle screen shows what: the one owner of the page's rows and
// columns. The screen draws at these places; whatever reads the page back (the
// spoken lines, the battle log) reads them from here.

// The top line: experience, the level's experience, the cure target.
constexpr int kTopRow = 1;
// The opponent's panel on the left.
constexpr int kPanelColumn = 5;
constexpr int kOpponentNameRow = 7;
constexpr int kOpponentHpRow = 9;
constexpr int kThornsRow = 11;
// A battle's result ("You WIN!...", "You died, ...") beside the opponent,
// columns kResultColumn to kResultEndColumn.
constexpr int kResultRow = 13;
constexpr int kResultColumn = 20;
constexpr int kResultEndColumn = 39;
constexpr int kBossMarkRow = 15;
constexpr int kBossMarkColumn = 8;
// The party's panel on the right: hero k's name and level on row 4k, its hit
// points and effect on row 4k + 1.
constexpr int kHeroColumn = 52;
constexpr int kLevelColumn = 65;
constexpr int kEffectColumn = 40;
// The message area, columns 1 to kMessageEndColumn: one row per kind of
// action.
constexpr int kFirstMessageRow = 20;
constexpr int kSupportRow = 20;   // a hero's cure or revival
constexpr int kBlowRow = 21;      // a hero's blow on the opponent
constexpr int kOpponentRow = 22;  // the opponent's critical hit or spell
constexpr int kLastMessageRow = 23;
constexpr int kMessageEndColumn = 69;

constexpr int HeroNameRow(int slot) { return slot * 4; }
constexpr int HeroEffectRow(int slot) { return slot * 4 + 1; }

}  // namespace battle::layout
