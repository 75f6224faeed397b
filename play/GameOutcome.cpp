#include "play/GameOutcome.h"

#include <memory>

#include "game/BattleCycle.h"
#include "game/BossTable.h"
#include "game/Outcome.h"
#include "game/StartUp.h"
#include "platform/RandomSource.h"
#include "play/ResultWatch.h"
#include "screen/NoScreen.h"

namespace battle::play {

std::uint64_t GameSeed(std::uint64_t base, std::uint64_t index) {
  // SplitMix64: neighbouring indices give unrelated seeds.
  std::uint64_t z = base + (index + 1) * 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

bool PartyCanNoLongerLose(const GameState& game) {
  // With every boss met, only ordinary opponents come. Each strikes one hero
  // per turn, and while a hero is down every living hero's turn revives one
  // (with at least a tenth of its maximum), which also lets a revived hero in
  // a later slot act. So a party with a hero standing has at least as many
  // standing after each round as before it, and never reaches the round-start
  // defeat. Only Thorns hurts heroes otherwise, and only a boss casts it.
  for (int boss = 1; boss <= GameState::kBosses; ++boss) {
    if (game.BossMet[static_cast<std::size_t>(boss)] != 1) return false;
  }
  if (game.ThornsTurns > 0) return false;
  for (int slot = 1; slot <= 4; ++slot) {
    if (game.HeroHp[static_cast<std::size_t>(slot)] > 0) return true;
  }
  return false;
}

namespace {

// Keeps what the statistics count of each moment.
class OutcomeTally final : public PlayListener {
 public:
  explicit OutcomeTally(GameOutcome& record) : record_(record) {}

  void MomentReached(const Moment& moment) override {
    const std::size_t row = BossRowOf(moment.boss);
    switch (moment.kind) {
      case Moment::Kind::kBossMet:
        if (!record_.fought[row - 1]) record_.met_level[row - 1] = moment.level;
        record_.fought[row - 1] = true;
        break;
      case Moment::Kind::kBossBeaten:
        record_.beaten[row - 1] = true;
        break;
      case Moment::Kind::kDefeat:
        if (static_cast<float>(moment.level) < kFinalLevel) ++record_.defeats_below_final_level;
        break;
      case Moment::Kind::kLevelUp:
      case Moment::Kind::kEnd:
        break;
    }
  }

 private:
  GameOutcome& record_;
};

// The platform of a game played for its outcome: the seeded generator, and
// pauses that count the seconds and hand each frame's moments to the tally.
class OutcomePlatform {
 public:
  OutcomePlatform(SeededRandom& random, const GameState& game, MomentFinder& moments,
                  GameOutcome& record)
      : random_(random), game_(game), moments_(moments), record_(record), tally_(record) {}

  double RandomFraction() { return random_.NextFraction(); }
  // The generator was seeded for the game already; nothing is shown.
  void SeedRandomFromClock() {}
  void SelectScreenMode() {}
  void Pause(int seconds) {
    if (!running_) return;
    record_.seconds += seconds;
    SeeFrame();
  }
  void EndProgram() {
    if (!running_) return;
    record_.ended = true;
    SeeFrame();
    running_ = false;
  }
  bool IsRunning() const { return running_; }

 private:
  void SeeFrame() {
    ++frames_;
    moments_.SeeFrame(game_, [this](Moment::Kind kind, Opponent boss) {
      tally_.MomentReached({kind, frames_, static_cast<int>(PartyLevel(game_)), boss});
    });
  }

  SeededRandom& random_;
  const GameState& game_;
  MomentFinder& moments_;
  GameOutcome& record_;
  OutcomeTally tally_;
  std::int64_t frames_ = 0;
  bool running_ = true;
};

}  // namespace

GameOutcome OutcomePlayer::Play(std::uint64_t seed, std::int64_t max_battles) {
  GameOutcome record;
  MomentFinder moments;
  NoScreen none;
  ResultWatch<NoScreen> view(none, moments);
  OutcomePlatform platform(random_, game_, moments, record);
  random_.Reseed(seed);
  StartUp(game_, platform);
  while (platform.IsRunning() && record.battles < max_battles) {
    moments.BattleStarts();
    RunBattle(game_, platform, view);
    ++record.battles;
    if (!platform.IsRunning()) break;
    if (PartyCanNoLongerLose(game_)) {
      record.endless = true;
      break;
    }
  }
  record.final_level = static_cast<int>(PartyLevel(game_));
  return record;
}

GameOutcome PlayForOutcome(std::uint64_t seed, std::int64_t max_battles, Drawing drawing) {
  if (drawing == Drawing::kNoScreen) return OutcomePlayer().Play(seed, max_battles);
  GameOutcome record;
  OutcomeTally tally(record);
  const PlayResult result = PlayHeadless(std::make_unique<SeededRandom>(seed), drawing,
                                         {kNoLimit, true, max_battles}, tally);
  record.ended = result.ended;
  record.endless = result.endless;
  record.battles = result.battles;
  record.seconds = result.seconds;
  record.final_level = result.final_level;
  return record;
}

}  // namespace battle::play
