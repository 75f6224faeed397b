// The notable-game search: the same table for any number of jobs, and each
// game it names, replayed from its seed, shows the moment it claims.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "play/GameOutcome.h"
#include "sim/Notable.h"
#include "tests/support/SimRun.h"
#include "viewer/ViewerFilm.h"

namespace battle::sim {
namespace {

using Chapter = play::Moment;
using viewer::ViewerFilm;
using Kind = Chapter::Kind;
using sim::test::RunBattleSim;

// The run with one job is the reference. The runs with 2, 7 and 64 jobs must print the same text,
// so the order in which jobs finish may not show in the table.
TEST(Notable, TheTableIsTheSameForAnyJobs) {
  const sim::test::SimRun one = RunBattleSim({"--notable", "300", "--seed", "5", "--jobs", "1"});
  ASSERT_EQ(one.exit_status, 0) << one.err;
  EXPECT_NE(one.out.find("Notable games of 300 (seed 5)"), std::string::npos) << one.out;
  for (const char* jobs : {"2", "7", "64"}) {
    const sim::test::SimRun many =
        RunBattleSim({"--notable", "300", "--seed", "5", "--jobs", jobs});
    ASSERT_EQ(many.exit_status, 0) << many.err;
    EXPECT_EQ(many.out, one.out) << "--jobs " << jobs;
  }
  // Each row ends with the web page's address of its moment, relative to
  // the page: the seed and frame of that row.
  std::istringstream rows(one.out);
  std::string row;
  int linked = 0;
  while (std::getline(rows, row)) {
    const std::size_t page = row.find("index.html?");
    if (page == std::string::npos) continue;
    // The first 28 characters of a row are skipped, so that the next two words are its seed and
    // frame. A change of the column widths has to change this number too.
    std::istringstream words(row.substr(28));
    std::string seed;
    std::string frame;
    words >> seed >> frame;
    std::string expected = "index.html?seed=";
    expected += seed;
    expected += "&frame=";
    expected += frame;
    EXPECT_EQ(row.substr(page), expected) << row;
    ++linked;
  }
  // Rows without a link are skipped above, so without this count a table with no links would pass.
  EXPECT_GE(linked, 3) << one.out;
}

TEST(Notable, EachGameReplayedShowsItsMoment) {
  // The limit of 100'000 frames is the same here, in the replay and in the summaries below;
  // otherwise a long game could end in one and be cut off in another.
  const auto notable = FindNotableGames(400, 0, 4, 100'000);
  // A kind missing from the result would go unchecked in the loops below.
  ASSERT_EQ(notable.size(), 5U) << "every kind has a game among 400";
  for (const NotableGame& game : notable) {
    SCOPED_TRACE(NotableKindText(game.kind) + ", seed " + std::to_string(game.seed));
    EXPECT_EQ(game.seed, play::GameSeed(0, static_cast<std::uint64_t>(game.index)));
    const ViewerFilm film = ViewerFilm::Record(std::make_unique<SeededRandom>(game.seed), 100'000);
    const auto& chapters = film.Play().chapters;
    // Counts chapters of that kind at exactly the game's moment. Expecting 1 catches a moment one
    // frame off as well as a chapter recorded twice.
    const auto at_moment = [&](Kind kind) {
      return std::count_if(chapters.begin(), chapters.end(), [&](const Chapter& c) {
        return c.kind == kind && c.frame == game.moment;
      });
    };
    switch (game.kind) {
      case NotableGame::Kind::kPrimeEvilsSoonest:
        EXPECT_EQ(at_moment(Kind::kBossBeaten), 1);
        break;
      // For both kinds the moment is the end of the game and the value its length: a game of 1406
      // frames has 1406 as both.
      case NotableGame::Kind::kLongest:
      case NotableGame::Kind::kShortest:
        EXPECT_TRUE(film.Play().ended);
        EXPECT_EQ(film.Frames(), game.moment);
        EXPECT_EQ(film.Frames(), game.value);
        break;
      // The moment is a level-up rather than the end of the game; the value is the level itself.
      case NotableGame::Kind::kHighestLevel:
        EXPECT_EQ(at_moment(Kind::kLevelUp), 1);
        EXPECT_TRUE(film.Play().ended);
        EXPECT_EQ(film.Play().final_level, game.value);
        break;
      case NotableGame::Kind::kMostEarlyDefeats: {
        EXPECT_EQ(at_moment(Kind::kDefeat), 1);
        // A defeat at level 39 counts and one at level 40 does not.
        const auto early = std::count_if(chapters.begin(), chapters.end(), [](const Chapter& c) {
          return c.kind == Kind::kDefeat && c.level < 40;
        });
        EXPECT_EQ(early, game.value);
        break;
      }
    }
  }
  // No other game beats the ones named.
  for (std::int64_t i = 0; i < 400; ++i) {
    // Plays the game of index i from the seed the search derives for it, which repeats the search
    // one game at a time.
    const GameSummary summary =
        SummariseGame(play::GameSeed(0, static_cast<std::uint64_t>(i)), 100'000);
    for (const NotableGame& game : notable) {
      switch (game.kind) {
        case NotableGame::Kind::kHighestLevel:
          // A game cut off at the limit has no final level or full length to compare, so these
          // three kinds look at ended games alone. Ties pass.
          if (summary.ended) {
            EXPECT_LE(summary.final_level, game.value);
          }
          break;
        case NotableGame::Kind::kLongest:
          if (summary.ended) {
            EXPECT_LE(summary.frames, game.value);
          }
          break;
        case NotableGame::Kind::kShortest:
          if (summary.ended) {
            EXPECT_GE(summary.frames, game.value);
          }
          break;
        case NotableGame::Kind::kMostEarlyDefeats:
          // Needs no ended game: defeats count in a game that was cut off too.
          EXPECT_LE(summary.defeats_below_final_level, game.value);
          break;
        case NotableGame::Kind::kPrimeEvilsSoonest:
          if (summary.prime_evils_frame) {
            EXPECT_GE(*summary.prime_evils_frame, game.value);
          }
          break;
      }
    }
  }
}

// An empty search is a failure with --channel, status 1 and one line on stderr, but a valid answer
// for the plain table, which prints (none) and exits with 0.
TEST(ViewerOptions, NothingNotableOneLine) {
  // Ten frames: no game ends, loses or beats anyone by then.
  const sim::test::SimRun run = RunBattleSim({"--channel", "--notable", "3", "--max-pauses", "10"},
                                             {std::chrono::seconds(10), true});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.err.find("no game of the 3 is notable within 10 frames"), std::string::npos)
      << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  const sim::test::SimRun table =
      RunBattleSim({"--notable", "3", "--max-pauses", "10"}, {std::chrono::seconds(10), true});
  EXPECT_EQ(table.exit_status, 0);
  EXPECT_NE(table.out.find("(none)"), std::string::npos) << table.out;
}

// The file is well formed but too short, hence status 1; the malformed file of the next test gives
// 2.
TEST(ViewerOptions, TooShortFileOneLine) {
  const sim::test::ScratchDirectory scratch;
  const std::string file = scratch.Write("one.random", "0\n");
  const sim::test::SimRun run =
      RunBattleSim({"--watch", "--random-file", file}, {std::chrono::seconds(10), true});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.err.find("before its first frame: nothing to watch"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

TEST(ViewerOptions, LaterBadLineRefusedFirst) {
  const sim::test::ScratchDirectory scratch;
  const std::string good = sim::test::ReadFile(SIM_FIXTURES_DIR "/two_battles.random");
  const std::string file = scratch.Write("bad.random", good + "not a number\n");
  const sim::test::SimRun run =
      RunBattleSim({"--watch", "--random-file", file}, {std::chrono::seconds(10), true});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_NE(run.err.find(":15: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("frames, so none is shown"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// Depends on the display being left out of the environment; with one inherited, the window could
// open.
TEST(ViewerOptions, NoDisplayOneLine) {
  const sim::test::SimRun run =
      RunBattleSim({"--watch", "--seed", "1"}, {std::chrono::seconds(10), true});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.err.find("cannot open the game window"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

}  // namespace
}  // namespace battle::sim
