// The film against the game played afresh on the headless platform: every
// frame, reached in any order, is the page the game showed; the chapters mark
// what the game's own record says happened.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "game/BattleCycle.h"
#include "game/StartUp.h"
#include "platform/HeadlessPlatform.h"
#include "play/GameOutcome.h"
#include "screen/BattleScreen.h"
#include "screen/OpponentNames.h"
#include "viewer/ViewerFilm.h"

namespace battle::viewer {
namespace {

using Kind = Chapter::Kind;

// Plays the game for a seed without a film and returns a copy of the grid at each frame, as the
// reference the film's pages are held against. Frame n lands at index n - 1, because the film
// counts frames from 1. The observer is set before StartUp and RunBattleCycle, so a frame shown by
// either is kept.
std::vector<Page> FramesOf(std::uint64_t seed, std::int64_t most) {
  HeadlessPlatform platform(std::make_unique<SeededRandom>(seed));
  std::vector<Page> frames;
  platform.SetFrameObserver([&](HeadlessPlatform::FrameKind /*kind*/) {
    Page page;
    for (int row = 1; row <= TextGrid::kRows; ++row) {
      for (int column = 1; column <= TextGrid::kColumns; ++column) {
        // The grid counts rows and columns from 1, the page is one flat run of cells from 0: row
        // 1, column 1 goes to index 0, and row 2, column 1 to index kColumns.
        page[static_cast<std::size_t>((row - 1) * TextGrid::kColumns + column - 1)] =
            platform.Grid().At(row, column);
      }
    }
    frames.push_back(page);
    // Tested after the push, so the frame that reaches the bound is kept. Without this stop a game
    // that never ends would keep the cycle running.
    if (static_cast<std::int64_t>(frames.size()) >= most) platform.Stop();
  });
  BattleScreen screen(platform);
  GameState game;
  StartUp(game, platform);
  RunBattleCycle(game, platform, screen);
  return frames;
}

// Two pages are the same when each cell agrees in both character and color; a right letter in the
// wrong color fails.
bool SamePage(const Page& a, const Page& b) {
  return std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
    return x.character == y.character && x.color == y.color;
  });
}

// Joins the rows with no break between them and drops the colors, so a plain find can look for a
// phrase anywhere on the page.
std::string TextOf(const Page& page) {
  std::string text;
  for (const auto& cell : page) text += cell.character;
  return text;
}

TEST(ViewerFilm, AnyFrameInAnyOrder) {
  for (const std::uint64_t seed : {7ULL, 12345ULL}) {
    const std::vector<Page> frames = FramesOf(seed, 1'000'000);
    const ViewerFilm film = ViewerFilm::Record(std::make_unique<SeededRandom>(seed), 1'000'000);
    ASSERT_EQ(film.Frames(), static_cast<std::int64_t>(frames.size())) << "seed " << seed;
    // The game has to end by itself: with the bound cutting both off, equal frame counts would
    // prove little.
    ASSERT_TRUE(film.Play().ended);
    std::vector<std::int64_t> order(frames.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int64_t>(i) + 1;
    // Shuffled, the frames are asked for in jumps forward and back, so a page that depended on the
    // one read before it would show. The shuffle is seeded by the game's seed, which lets a
    // failure be repeated.
    std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<unsigned>(seed)));
    for (const std::int64_t frame : order) {
      ASSERT_TRUE(SamePage(film.PageAt(frame), frames[static_cast<std::size_t>(frame - 1)]))
          << "seed " << seed << " frame " << frame;
    }
    // Far less than a whole page per frame.
    EXPECT_LT(film.StoredBytes(), frames.size() * 150);
  }
}

TEST(ViewerFilm, ChaptersAgreeWithTheGamesOwnRecord) {
  for (std::uint64_t index = 0; index < 20; ++index) {
    const std::uint64_t seed = play::GameSeed(0, index);
    const play::GameOutcome record = play::PlayForOutcome(seed, 1'000'000);
    // The film's bound is lower than the record's. A game the record says ended must therefore end
    // within 100,000 frames, or the checks after the loop fail.
    const ViewerFilm film = ViewerFilm::Record(std::make_unique<SeededRandom>(seed), 100'000);
    const GamePlay& play = film.Play();
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Equal frames pass, as one frame can carry two chapters. The order matters below: the level
    // is followed from chapter to chapter, and the last chapter is taken as the end.
    ASSERT_TRUE(
        std::is_sorted(play.chapters.begin(), play.chapters.end(),
                       [](const Chapter& a, const Chapter& b) { return a.frame < b.frame; }));
    int bosses = 0;
    int defeats_below_40 = 0;
    int level = 1;
    for (const Chapter& chapter : play.chapters) {
      const std::string page = TextOf(film.PageAt(chapter.frame));
      switch (chapter.kind) {
        case Kind::kBossMet:
          ++bosses;
          EXPECT_TRUE(record.fought[BossRowOf(chapter.boss) - 1]);
          EXPECT_NE(page.find(OpponentName(chapter.boss)), std::string::npos)
              << "frame " << chapter.frame;
          break;
        case Kind::kLevelUp:
          // Levels may not be skipped or repeated: after level 6 the next such chapter must say 7.
          // The level left after the loop is then compared with the record's final level.
          EXPECT_EQ(chapter.level, level + 1);
          level = chapter.level;
          break;
        case Kind::kDefeat:
          // A defeat at level 39 counts and one at level 40 does not, to match what the record
          // counts.
          if (chapter.level < 40) ++defeats_below_40;
          EXPECT_NE(page.find("You died, you lose!"), std::string::npos)
              << "frame " << chapter.frame;
          break;
        case Kind::kBossBeaten:
          // Only the last boss's beating is a chapter.
          EXPECT_EQ(chapter.boss, Opponent::kPrimeEvils);
          EXPECT_TRUE(record.beaten[GameState::kBosses - 1]);
          EXPECT_NE(page.find("You WIN"), std::string::npos) << "frame " << chapter.frame;
          break;
        case Kind::kEnd:
          EXPECT_EQ(chapter.frame, film.Frames());
          break;
      }
    }
    // Each boss fought gives one chapter, at the first meeting; a second chapter for a rematch
    // would push the count too high.
    EXPECT_EQ(bosses, std::count(record.fought.begin(), record.fought.end(), true));
    // A game cut off by its bound has no final totals to compare, since the two recordings stop at
    // different bounds.
    if (record.ended) {
      EXPECT_TRUE(play.ended);
      EXPECT_EQ(defeats_below_40, record.defeats_below_final_level);
      EXPECT_EQ(level, record.final_level);
      EXPECT_EQ(play.chapters.back().kind, Kind::kEnd);
      EXPECT_EQ(MomentTitle(play.chapters.back(), play.ended), "The end");
    }
  }
}

// Recorded in the background, every frame so far is the game's while the
// film grows, and the whole film is the one recorded at once.
TEST(ViewerFilm, GrowsInTheBackground) {
  constexpr std::uint64_t kSeed = 12345;
  const std::vector<Page> frames = FramesOf(kSeed, 1'000'000);
  const ViewerFilm at_once = ViewerFilm::Record(std::make_unique<SeededRandom>(kSeed), 1'000'000);
  const ViewerFilm film =
      ViewerFilm::RecordInBackground(std::make_unique<SeededRandom>(kSeed), 1'000'000);
  std::mt19937 pick(1);
  std::size_t chapters = 0;
  // Since takes the number of chapters already received and hands over only those after it, so the
  // sum comes out right only if none is lost or given twice.
  for (ViewerFilm::SoFar so_far = film.Since(0);; so_far = film.Since(chapters)) {
    chapters += so_far.new_chapters.size();
    // Nothing may be recorded yet, and a remainder by zero must not be taken. With 30 frames so
    // far, the pick falls on 1 to 30.
    if (so_far.frames > 0) {
      const std::int64_t frame = 1 + static_cast<std::int64_t>(pick() % so_far.frames);
      ASSERT_TRUE(SamePage(film.PageAt(frame), frames[static_cast<std::size_t>(frame - 1)]))
          << "frame " << frame << " of " << so_far.frames << " so far";
    }
    // Left only after this round's chapters are counted, as the last ones may arrive together with
    // done.
    if (so_far.done) break;
  }
  EXPECT_EQ(chapters, at_once.Play().chapters.size());
  EXPECT_EQ(film.Frames(), at_once.Frames());
  EXPECT_EQ(film.Play().ended, at_once.Play().ended);
  EXPECT_EQ(film.StoredBytes(), at_once.StoredBytes());
  // The random picks above leave frames untried, so the finished film is read once from end to
  // end.
  for (std::int64_t frame = 1; frame <= film.Frames(); ++frame) {
    ASSERT_TRUE(SamePage(film.PageAt(frame), frames[static_cast<std::size_t>(frame - 1)]))
        << "frame " << frame;
  }
}

// A film that goes while it is recorded stops its recording: a game that
// never ends, with no bound to speak of, is left at once.
TEST(ViewerFilm, GoesWhileRecording) {
  constexpr std::uint64_t kEndless = 3280991106851806072ULL;
  const auto start = std::chrono::steady_clock::now();
  {
    // The bound is about a million million frames, far more than could be played in the time
    // allowed, so only the film's destruction at the end of this block can stop the recording.
    const ViewerFilm film = ViewerFilm::RecordInBackground(std::make_unique<SeededRandom>(kEndless),
                                                           std::int64_t{1} << 40);
    film.WaitFor(2000);
    // The recording runs on while the test looks, so the count may already be past 2000.
    EXPECT_GE(film.Frames(), 2000);
    EXPECT_FALSE(film.Done());
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// A game that beats the Prime Evils never ends: it is watched up to the bound.
TEST(ViewerFilm, EndlessWatchedToBound) {
  constexpr std::uint64_t kEndless = 3280991106851806072ULL;
  const ViewerFilm film = ViewerFilm::Record(std::make_unique<SeededRandom>(kEndless), 5000);
  EXPECT_EQ(film.Frames(), 5000);
  EXPECT_FALSE(film.Play().ended);
  // The same last chapter is titled "The end" when the game ended and "End of recording" when the
  // bound cut it off.
  EXPECT_EQ(MomentTitle(film.Play().chapters.back(), false), "End of recording");
  const std::vector<Page> frames = FramesOf(kEndless, 5000);
  for (const std::int64_t frame : {1LL, 1477LL, 1478LL, 4999LL, 5000LL}) {
    EXPECT_TRUE(SamePage(film.PageAt(frame), frames[static_cast<std::size_t>(frame - 1)]))
        << "frame " << frame;
  }
  EXPECT_EQ(std::count_if(film.Play().chapters.begin(), film.Play().chapters.end(),
                          [](const Chapter& c) { return c.kind == Kind::kBossBeaten; }),
            1);
}

}  // namespace
}  // namespace battle::viewer
