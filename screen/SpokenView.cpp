/*
 * Forwards each report to the wrapped view, then reads the action lines that view wrote back from
 * the grid. This works only if the view draws to the same grid and has finished drawing before the
 * row is read. SayRow queues what it finds in kept_; TakeLinesShown later empties that queue,
 * returns what is still visible and new, and remembers it in told_. Reports that start a turn or
 * round, or begin or end a battle, clear told_ but leave the queue alone.
 */
#include "screen/SpokenView.h"

#include <algorithm>
#include <utility>

#include "screen/ScreenLayout.h"

namespace battle {
namespace {

// Where the battle screen writes its action lines: the message area's rows
// and the result beside the opponent.
using namespace layout;

}  // namespace

std::string TextOnRow(const TextGrid& grid, int row, int first_column, int last_column) {
  std::string text = RowText(grid, row, first_column, last_column);
  const std::size_t first = text.find_first_not_of(' ');
  // A blank range gives an empty string, which callers take as no line; substr would throw on
  // npos.
  if (first == std::string::npos) return {};
  return text.substr(first);
}

std::vector<std::string> LinesOnScreen(const TextGrid& grid) {
  std::vector<std::string> lines;
  for (int row = kFirstMessageRow; row <= kLastMessageRow; ++row) {
    std::string text = TextOnRow(grid, row, 1, kMessageEndColumn);
    if (!text.empty()) lines.push_back(std::move(text));
  }
  // Row 13 is also the effect row of hero 3, whose amounts start at column 40. Ending the range at
  // 39 keeps them out of the result.
  std::string result = TextOnRow(grid, kResultRow, kResultColumn, kResultEndColumn);
  if (!result.empty()) lines.push_back(std::move(result));
  return lines;
}

void SpokenView::SayRow(int row, int first_column, int last_column) {
  std::string text = TextOnRow(grid_, row, first_column, last_column);
  // The column range is kept with the text so that TakeLinesShown can compare the very same cells
  // later.
  if (!text.empty()) kept_.push_back({row, first_column, last_column, std::move(text)});
}

std::vector<std::string> SpokenView::TakeLinesShown() {
  std::vector<std::string> shown;
  for (auto line = kept_.begin(); line != kept_.end(); ++line) {
    // A later line on the same row replaces this one, whatever its text. Three strikes of one
    // spell queue three equal lines, and the last alone goes on.
    const bool written_again = std::any_of(
        line + 1, kept_.end(), [&](const Line& later) { return later.row == line->row; });
    // Catches repeats across calls: the same text at the same place, already returned in this
    // turn.
    const bool told_before = std::any_of(told_.begin(), told_.end(), [&](const Line& told) {
      return told.row == line->row && told.first_column == line->first_column &&
             told.text == line->text;
    });
    // The grid is checked again because reports that queue nothing, such as a new turn blanking
    // the message area, can erase a queued line.
    if (!written_again && !told_before &&
        TextOnRow(grid_, line->row, line->first_column, line->last_column) == line->text) {
      // The copy into told_ must come before the move, which empties the text. Later passes look
      // at rows further on in the queue and never read the moved text.
      told_.push_back(*line);
      shown.push_back(std::move(line->text));
    }
  }
  // Rejected lines go as well, so they cannot turn up in a later call.
  kept_.clear();
  return shown;
}

void SpokenView::BattleBegins(const GameState& game) {
  screen_.BattleBegins(game);
  ForgetTold();
}

void SpokenView::RoundBegins(const GameState& game) {
  screen_.RoundBegins(game);
  ForgetTold();
}

// Forgetting here lets a second hero's CURE be told, though its row and text match the first
// hero's.
void SpokenView::HeroTurnBegins(const GameState& game) {
  screen_.HeroTurnBegins(game);
  ForgetTold();
}

void SpokenView::OpponentTurnBegins(const GameState& game) {
  screen_.OpponentTurnBegins(game);
  ForgetTold();
}

// The battle screen clears the page here, so a result still queued fails the grid check
// afterwards. Take the lines before this report to get it.
void SpokenView::BattleEnds(const GameState& game) {
  screen_.BattleEnds(game);
  ForgetTold();
}

void SpokenView::HeroCured(const GameState& game, std::size_t slot, float amount) {
  screen_.HeroCured(game, slot, amount);
  SayRow(kSupportRow, 1, kMessageEndColumn);
}

void SpokenView::HeroRevived(const GameState& game, std::size_t slot) {
  screen_.HeroRevived(game, slot);
  SayRow(kSupportRow, 1, kMessageEndColumn);
}

// The critical notice lands wherever the cursor stands, so that is where it
// is read.
void SpokenView::HeroStrikes(const GameState& game, std::size_t slot, float damage, bool critical) {
  // The position must be read before forwarding, since drawing the notice and the blow moves the
  // cursor.
  const int notice_row = grid_.CursorRow();
  const int notice_column = grid_.CursorColumn();
  screen_.HeroStrikes(game, slot, damage, critical);
  if (critical) SayRow(notice_row, notice_column, TextGrid::kColumns);
  SayRow(kBlowRow, 1, kMessageEndColumn);
}

void SpokenView::OpponentStrikes(const GameState& game, std::size_t slot, float damage,
                                 bool critical) {
  screen_.OpponentStrikes(game, slot, damage, critical);
  // Without a critical hit row 22 is not written, and reading it could queue an older line.
  if (critical) SayRow(kOpponentRow, 1, kMessageEndColumn);
}

void SpokenView::SpellStrikes(const GameState& game, std::string_view spell, std::size_t slot,
                              float damage) {
  screen_.SpellStrikes(game, spell, slot, damage);
  SayRow(kOpponentRow, 1, kMessageEndColumn);
}

void SpokenView::ThornsCast(const GameState& game, std::string_view spell) {
  screen_.ThornsCast(game, spell);
  SayRow(kOpponentRow, 1, kMessageEndColumn);
}

void SpokenView::BattleWon(const GameState& game) {
  screen_.BattleWon(game);
  SayRow(kResultRow, kResultColumn, kResultEndColumn);
}

void SpokenView::BattleLost(const GameState& game) {
  screen_.BattleLost(game);
  SayRow(kResultRow, kResultColumn, kResultEndColumn);
}

}  // namespace battle
