// The headless play loop: its moments against the game played battle by
// battle by hand, its limits, and the moments' titles.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "game/BattleCycle.h"
#include "game/Outcome.h"
#include "game/StartUp.h"
#include "play/GameOutcome.h"
#include "play/HeadlessPlay.h"
#include "screen/NoScreen.h"

namespace battle::play {
namespace {

using Kind = Moment::Kind;

// A moment as the tests compare it.
using Seen = std::tuple<Kind, std::int64_t, int, Opponent>;
// Tuples compare field by field, so two whole lists of moments can be checked with one EXPECT_EQ.
Seen SeenOf(const Moment& moment) { return {moment.kind, moment.frame, moment.level, moment.boss}; }

// The moments and the outcome of a game, worked out by hand: battle after
// battle, the frames of each counted, its opponent and result read off the
// state once it is over.
struct ByHand {
  std::vector<Seen> moments;
  GameOutcome outcome;
};

// Plays the seed's game with RunBattle, stopping at the end of the program, at the battle bound,
// or once the party can no longer lose. Level-ups are noted by the frame observer while a battle
// runs; bosses, defeats and the outcome are read off the state after it.
ByHand PlayByHand(std::uint64_t seed, std::int64_t max_battles) {
  ByHand hand;
  GameOutcome& outcome = hand.outcome;
  HeadlessPlatform platform(std::make_unique<SeededRandom>(seed));
  NoScreen view;
  GameState game;
  std::int64_t frames = 0;
  std::optional<std::int64_t> first_frame;
  int level_before = 1;
  // The level is compared at each frame, so a level-up is dated by the first frame shown after it.
  // A jump of several levels between two frames gives one moment with the new level.
  platform.SetFrameObserver([&](HeadlessPlatform::FrameKind /*kind*/) {
    ++frames;
    if (!first_frame) first_frame = frames;
    const int level = static_cast<int>(PartyLevel(game));
    if (level != level_before) hand.moments.emplace_back(Kind::kLevelUp, frames, level, Opponent{});
    level_before = level;
  });
  StartUp(game, platform);
  while (platform.IsRunning() && outcome.battles < max_battles) {
    // Emptied for each battle so that it holds that battle's own first frame. It is read below
    // without a check, which relies on a boss battle showing at least one frame.
    first_frame.reset();
    // An index, not an iterator, as level-ups during the battle may make the vector move its
    // elements.
    const std::size_t moments_before = hand.moments.size();
    // Taken before the battle, as a win can raise the level: meeting, beating and losing are all
    // reported with the level the party came in with.
    const int level = static_cast<int>(PartyLevel(game));
    RunBattle(game, platform, view);
    ++outcome.battles;
    // Rows count from 1 and 0 stands for an ordinary opponent, hence the row - 1 in the arrays
    // below.
    const std::size_t row = game.BossFight == 1 ? BossRowOf(game.EnemyName) : 0;
    const bool won = game.EnemyHp < 1;
    if (row > 0) {
      outcome.fought[row - 1] = true;
      // Before any level-up of that first frame.
      hand.moments.insert(hand.moments.begin() + static_cast<std::ptrdiff_t>(moments_before),
                          {Kind::kBossMet, *first_frame, level, game.EnemyName});
      if (won) {
        outcome.beaten[row - 1] = true;
        hand.moments.emplace_back(Kind::kBossBeaten, frames, level, game.EnemyName);
      }
    }
    if (!won) {
      hand.moments.emplace_back(Kind::kDefeat, frames, level, Opponent{});
      // A defeat is a moment at any level, but the count leaves out those at the final level.
      if (static_cast<float>(level) < kFinalLevel) ++outcome.defeats_below_final_level;
    }
    // Tested after the battle has been recorded, so the battle that makes the game endless still
    // counts.
    if (PartyCanNoLongerLose(game)) {
      outcome.endless = true;
      break;
    }
  }
  outcome.ended = platform.ProgramEnded();
  outcome.seconds = platform.PausedSeconds();
  outcome.final_level = static_cast<int>(PartyLevel(game));
  // Added once however the loop ended, with the level after the last battle, unlike the moments
  // above.
  hand.moments.emplace_back(Kind::kEnd, frames, outcome.final_level, Opponent{});
  return hand;
}

class MomentList final : public PlayListener {
 public:
  void MomentReached(const Moment& moment) override { moments.push_back(SeenOf(moment)); }
  std::vector<Seen> moments;
};

// Games that end, games cut by the battle bound and endless games among them.
TEST(HeadlessPlay, MomentsAndOutcomeAreTheBattlesOwn) {
  int ended = 0;
  int endless = 0;
  // Seeds 9 and 3280991106851806072 beat the Prime Evils and never end.
  std::vector<std::uint64_t> seeds = {9, 3280991106851806072ULL};
  for (std::uint64_t index = 0; index < 40; ++index) seeds.push_back(GameSeed(0, index));
  for (std::size_t index = 0; index < seeds.size(); ++index) {
    const std::uint64_t seed = seeds[index];
    // Indexes 2, 5, 8 and so on are cut at 40 battles, to test the bound as well as whole games.
    const std::int64_t max_battles = index % 3 == 2 ? 40 : 100'000;
    SCOPED_TRACE("seed " + std::to_string(seed));
    const ByHand hand = PlayByHand(seed, max_battles);
    // Both ways of drawing must match the same game by hand, so drawing may neither use up random
    // numbers nor add frames.
    for (const Drawing drawing : {Drawing::kNoScreen, Drawing::kBattleScreen}) {
      MomentList list;
      // The limits are the frames, whether to stop once the game is endless, and the battles. The
      // second must be true here, as PlayByHand stops there too.
      const PlayResult result = PlayHeadless(std::make_unique<SeededRandom>(seed), drawing,
                                             {kNoLimit, true, max_battles}, list);
      EXPECT_EQ(list.moments, hand.moments);
      EXPECT_EQ(result.battles, hand.outcome.battles);
    }
    const GameOutcome outcome = PlayForOutcome(seed, max_battles);
    EXPECT_EQ(outcome.fought, hand.outcome.fought);
    EXPECT_EQ(outcome.beaten, hand.outcome.beaten);
    EXPECT_EQ(outcome.defeats_below_final_level, hand.outcome.defeats_below_final_level);
    EXPECT_EQ(outcome.battles, hand.outcome.battles);
    EXPECT_EQ(outcome.seconds, hand.outcome.seconds);
    EXPECT_EQ(outcome.final_level, hand.outcome.final_level);
    EXPECT_EQ(outcome.ended, hand.outcome.ended);
    EXPECT_EQ(outcome.endless, hand.outcome.endless);
    ended += outcome.ended ? 1 : 0;
    endless += outcome.endless ? 1 : 0;
  }
  // The table holds both kinds of games.
  EXPECT_GT(ended, 0);
  EXPECT_GT(endless, 0);
}

// Stops the play on the frame given.
class StopAt final : public PlayListener {
 public:
  // Frames count from 1, so a stop at 0 never comes.
  explicit StopAt(std::int64_t frame) : frame_(frame) {}
  void MomentReached(const Moment& moment) override {
    if (moment.kind == Kind::kEnd) end = moment;
  }
  // Returning false stops the play. The frame is counted first, so the one that stops it is
  // included and frames_seen can match the result's frames.
  bool FrameReached(const FrameSeen& frame) override {
    ++frames_seen;
    return frame.number != frame_;
  }
  std::int64_t frames_seen = 0;
  std::optional<Moment> end;

 private:
  std::int64_t frame_;
};

// Each row ends the play in one way and tells which flags that sets. Stopping on the very frame
// where the game ends, 1406, still reports it as ended.
TEST(HeadlessPlay, StopsAtEachLimit) {
  struct Case {
    const char* what;
    std::uint64_t seed;
    PlayLimits limits;
    std::int64_t stop_at;
    std::int64_t frames;
    bool ended;
    bool endless;
  };
  // Seed 7 ends at frame 1406; seed 9 beats the Prime Evils at frame 1534 and
  // never ends.
  const Case cases[] = {
      {"no limit", 7, {}, 0, 1406, true, false},
      {"frames", 7, {500}, 0, 500, false, false},
      {"frames past the end", 7, {5000}, 0, 1406, true, false},
      {"the listener", 7, {}, 321, 321, false, false},
      {"the listener on the last frame", 7, {}, 1406, 1406, true, false},
      {"endless", 9, {100'000, true}, 0, 0, false, true},
      {"endless, not asked to stop", 9, {3000}, 0, 3000, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StopAt listener(c.stop_at);
    const PlayResult result = PlayHeadless(std::make_unique<SeededRandom>(c.seed),
                                           Drawing::kNoScreen, c.limits, listener);
    EXPECT_EQ(result.ended, c.ended);
    EXPECT_EQ(result.endless, c.endless);
    EXPECT_EQ(listener.frames_seen, result.frames);
    // The endless row checks a range, so its frames value of 0 is not read.
    if (c.endless) {
      // Soon after the last boss.
      EXPECT_GT(result.frames, 1534);
      EXPECT_LT(result.frames, 2000);
    } else {
      EXPECT_EQ(result.frames, c.frames);
    }
    // The closing moment must come even when a limit or the listener cut the play short; the next
    // line dereferences it, hence ASSERT.
    ASSERT_TRUE(listener.end);
    EXPECT_EQ(listener.end->frame, result.frames);
  }
  // The battle bound is tried by itself, with no frame limit and no stop for an endless game.
  MomentList battles;
  EXPECT_EQ(PlayHeadless(std::make_unique<SeededRandom>(7), Drawing::kNoScreen,
                         {kNoLimit, false, 5}, battles)
                .battles,
            5);
}

// Beating a boss makes a chapter for the Prime Evils but not for Andariel, while meeting either
// kind does. Whether the game ended changes only the title of the last moment, not its being a
// chapter.
TEST(Moments, TitlesAndWhichAreChapters) {
  struct Case {
    Moment moment;
    bool game_ended;
    const char* title;
    bool chapter;
  };
  const Case cases[] = {
      {{Kind::kBossMet, 1, 12, Opponent::kAndariel}, false, "Andariel appears", true},
      {{Kind::kBossMet, 1, 35, Opponent::kSorceressYolva2},
       false,
       "Sorceress Yolva 2 appears",
       true},
      {{Kind::kBossBeaten, 1, 40, Opponent::kPrimeEvils}, false, "Prime Evils beaten", true},
      {{Kind::kBossBeaten, 1, 12, Opponent::kAndariel}, false, "Andariel beaten", false},
      {{Kind::kLevelUp, 1, 12}, false, "Level 12", true},
      {{Kind::kDefeat, 1, 12}, false, "Defeat at level 12", true},
      {{Kind::kEnd, 1, 40}, true, "The end", true},
      {{Kind::kEnd, 1, 40}, false, "End of recording", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MomentTitle(c.moment, c.game_ended), c.title);
    EXPECT_EQ(IsChapter(c.moment), c.chapter) << c.title;
  }
}

}  // namespace
}  // namespace battle::play
