/*
 * Plays a whole game without a display and stores its frames so that any of them can be rebuilt.
 * PlayGame runs battle after battle while a frame observer counts the frames, notes the chapters
 * and hands each grid to the callback. Record passes Add as that callback; Add stores a full page
 * every kKeyframeEvery frames and packed cell changes for the frames between. PageAt goes the
 * other way, from the nearest earlier full page through the changes up to the frame asked for.
 */
#include "tools/watch/ViewerFilm.h"

#include <cstring>

#include "game/BattleCycle.h"
#include "game/BossTable.h"
#include "game/GameState.h"
#include "game/Outcome.h"
#include "game/StartUp.h"
#include "platform/HeadlessPlatform.h"
#include "screen/BattleScreen.h"
#include "screen/NoScreen.h"
#include "screen/OpponentNames.h"
#include "tools/GameRecord.h"

namespace battle::watch {
namespace {

// Rows of cells are compared as bytes: a cell is its two bytes, no padding.
static_assert(sizeof(TextGrid::Cell) == 2);

constexpr int kPrimeEvilsRow = static_cast<int>(BossRowOf(Opponent::kPrimeEvils));

// The grid counts rows and columns from 1 and the page counts cells from 0, row after row, so row
// 2, column 1 lands at index kColumns.
Page PageOf(const TextGrid& grid) {
  Page page;
  std::size_t index = 0;
  for (int row = 1; row <= TextGrid::kRows; ++row) {
    for (int column = 1; column <= TextGrid::kColumns; ++column)
      page[index++] = grid.At(row, column);
  }
  return page;
}

// Bits 0 to 11 hold the index, 12 to 19 the character and 20 to 23 the colour: index 81, 'A' (65)
// and colour 7 give 0x741051. The character goes through unsigned char because a negative char
// would be sign-extended over the colour bits. ApplyChange must unpack the same layout.
std::uint32_t PackChange(std::size_t index, const TextGrid::Cell& cell) {
  return static_cast<std::uint32_t>(index) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(cell.character)) << 12) |
         (static_cast<std::uint32_t>(cell.color & 0x0f) << 20);
}

void ApplyChange(std::uint32_t change, Page& page) {
  TextGrid::Cell& cell = page[change & 0xfff];
  cell.character = static_cast<char>((change >> 12) & 0xff);
  cell.color = static_cast<std::uint8_t>((change >> 20) & 0x0f);
}

}  // namespace

std::string ChapterTitle(const Chapter& chapter, bool game_ended) {
  switch (chapter.kind) {
    case Chapter::Kind::kBossAppears:
      return std::string(OpponentName(static_cast<Opponent>(chapter.boss_row))) + " appears";
    case Chapter::Kind::kLevelUp:
      return "Level " + std::to_string(chapter.level);
    case Chapter::Kind::kDefeat:
      return "Defeat at level " + std::to_string(chapter.level);
    case Chapter::Kind::kPrimeEvilsBeaten:
      return "Prime Evils beaten";
    case Chapter::Kind::kEnd:
      return game_ended ? "The end" : "Watched up to here";
  }
  return "";
}

GamePlay PlayGame(std::unique_ptr<RandomSource> random, const PlayLimits& limits,
                  const std::function<void(const TextGrid&)>& on_frame) {
  GamePlay play;
  HeadlessPlatform platform(std::move(random));
  // Only a film needs the pictures; the game decides the same without them.
  BattleScreen screen(platform);
  NoScreen no_screen;
  BattleView& view =
      on_frame ? static_cast<BattleView&>(screen) : static_cast<BattleView&>(no_screen);
  GameState game;
  bool stopped = false;
  bool battle_starting = false;
  int battle_boss = 0;
  int level_seen = 1;
  const auto level_now = [&game] { return static_cast<int>(PartyLevel(game)); };

  platform.SetFrameObserver([&](HeadlessPlatform::FrameKind /*kind*/) {
    ++play.frames;
    // The callback runs before the limit is checked, so the frame that reaches max_frames is still
    // handed over.
    if (on_frame) on_frame(platform.Grid());
    if (battle_starting) {
      // The first frame of a battle shows its opponent.
      battle_starting = false;
      // Zero stands for a battle without a boss. The row is kept until RunBattle returns, where it
      // tells a win over the Prime Evils from other wins.
      battle_boss = game.BossFight == 1 ? static_cast<int>(BossRowOf(game.EnemyName)) : 0;
      if (battle_boss != 0) {
        play.chapters.push_back(
            {Chapter::Kind::kBossAppears, play.frames, level_now(), battle_boss});
      }
    }
    if (level_now() > level_seen) {
      // A rise of several levels between two frames makes one chapter: from 3 straight to 5 gives
      // just "Level 5".
      level_seen = level_now();
      play.chapters.push_back({Chapter::Kind::kLevelUp, play.frames, level_seen, 0});
    }
    if (play.frames >= limits.max_frames) {
      stopped = true;
      platform.Stop();
    }
  });

  StartUp(game, platform);
  // The level the party starts with counts as seen, so the battles' frames note only a rise above
  // it.
  level_seen = level_now();
  while (platform.IsRunning()) {
    battle_starting = true;
    // Taken before the battle, so that a defeat names the level the party went in with, whatever
    // the battle changed.
    const int level = level_now();
    RunBattle(game, platform, view);
    // A battle cut short by the frame limit or a dry random file has no outcome.
    if (stopped || platform.RanOutOfRandomNumbers()) break;
    // The battle's last frame shows its outcome.
    if (game.EnemyHp < 1) {
      if (battle_boss == kPrimeEvilsRow) {
        play.chapters.push_back({Chapter::Kind::kPrimeEvilsBeaten, play.frames, level, 0});
      }
    } else {
      play.chapters.push_back({Chapter::Kind::kDefeat, play.frames, level, 0});
    }
    if (limits.stop_when_endless && sim::PartyCanNoLongerLose(game)) {
      play.endless = true;
      break;
    }
  }
  play.ended = platform.ProgramEnded();
  play.ran_out = platform.RanOutOfRandomNumbers();
  play.final_level = level_now();
  // Without a frame there is nothing for the end chapter to point at. It is added last, which
  // keeps the chapters in frame order.
  if (play.frames > 0) play.chapters.push_back({Chapter::Kind::kEnd, play.frames, level_now(), 0});
  return play;
}

ViewerFilm ViewerFilm::Record(std::unique_ptr<RandomSource> random, std::int64_t max_frames) {
  ViewerFilm film;
  // Add fills the film while PlayGame runs; play_ is assigned once the play is over. The false
  // lets the recording go on when the party can no longer lose.
  film.play_ = PlayGame(std::move(random), PlayLimits{max_frames, false},
                        [&film](const TextGrid& grid) { film.Add(grid); });
  film.keyframes_.shrink_to_fit();
  film.changes_.shrink_to_fit();
  film.change_start_.shrink_to_fit();
  return film;
}

void ViewerFilm::Add(const TextGrid& grid) {
  const Page page = PageOf(grid);
  // change_start_ holds one entry more than there are frames, so its size less one is this frame's
  // index from 0.
  const auto index = static_cast<std::int64_t>(change_start_.size()) - 1;
  if (index % kKeyframeEvery == 0) {
    keyframes_.push_back(page);
  } else {
    constexpr auto kRow = static_cast<std::size_t>(TextGrid::kColumns);
    for (std::size_t start = 0; start < page.size(); start += kRow) {
      // Most rows stay as they were: a whole row is compared at once.
      if (std::memcmp(&page[start], &last_[start], kRow * sizeof(TextGrid::Cell)) == 0) continue;
      for (std::size_t cell = start; cell < start + kRow; ++cell) {
        if (page[cell].character != last_[cell].character ||
            page[cell].color != last_[cell].color) {
          changes_.push_back(PackChange(cell, page[cell]));
        }
      }
    }
  }
  // The end of this frame's changes is also the start of the next one's. A full page adds no
  // changes, so its start and end are equal.
  change_start_.push_back(static_cast<std::uint32_t>(changes_.size()));
  last_ = page;
}

Page ViewerFilm::PageAt(std::int64_t frame) const {
  if (Frames() == 0) return Page{};
  const std::int64_t index = std::clamp<std::int64_t>(frame, 1, Frames()) - 1;
  const std::int64_t key = index / kKeyframeEvery;
  Page page = keyframes_[static_cast<std::size_t>(key)];
  // The full page already shows its own frame, so the changes start one frame later. When the
  // frame asked for is itself a full page, from equals to and nothing is applied.
  const auto from = change_start_[static_cast<std::size_t>(key * kKeyframeEvery + 1)];
  const auto to = change_start_[static_cast<std::size_t>(index + 1)];
  for (auto change = from; change < to; ++change) ApplyChange(changes_[change], page);
  return page;
}

std::size_t ViewerFilm::StoredBytes() const {
  return keyframes_.size() * sizeof(Page) + changes_.size() * sizeof(std::uint32_t) +
         change_start_.size() * sizeof(std::uint32_t);
}

}  // namespace battle::watch
