#include "play/GameOutcome.h"

#include <memory>

#include "game/BossTable.h"
#include "game/Outcome.h"
#include "platform/RandomSource.h"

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

}  // namespace

GameOutcome PlayForOutcome(std::uint64_t seed, std::int64_t max_battles, Drawing drawing) {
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
