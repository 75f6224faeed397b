#pragma once

#include <array>
#include <cstdint>

#include "game/GameState.h"
#include "platform/RandomSource.h"
#include "play/HeadlessPlay.h"

namespace battle::play {

// What one whole game came to.
struct GameOutcome {
  // The game reached its end (EndProgram) within the battle limit.
  bool ended = false;
  // The game stopped because the party can no longer lose (see
  // PartyCanNoLongerLose): it would go on for ever.
  bool endless = false;
  std::int64_t battles = 0;
  // One second per pause: the time a person watching would sit through.
  std::int64_t seconds = 0;
  int final_level = 0;
  std::int64_t defeats_below_final_level = 0;
  // Per boss, in table order: fought it, and won that battle.
  std::array<bool, GameState::kBosses> fought{};
  std::array<bool, GameState::kBosses> beaten{};
  // Per boss: the party's level when it first met that boss; 0 if never.
  std::array<int, GameState::kBosses> met_level{};

  friend bool operator==(const GameOutcome&, const GameOutcome&) = default;
};

// The seed of game number index of a run from base: depends on both alone.
std::uint64_t GameSeed(std::uint64_t base, std::uint64_t index);

// True after a battle from which on the party can never be beaten, so the game
// can never end: every boss has been met, no Thorns is left and a hero stands.
bool PartyCanNoLongerLose(const GameState& game);

// Plays one game from start-up on the headless platform, battle by battle,
// until it ends, has fought max_battles battles, or can no longer end. With
// no screen it is played by an OutcomePlayer, with the same result.
GameOutcome PlayForOutcome(std::uint64_t seed, std::int64_t max_battles,
                           Drawing drawing = Drawing::kNoScreen);

// Plays games for their outcomes alone, one after another, as fast as the
// rules go: they are compiled for a platform that only draws random numbers
// and counts pauses, and a view that only notes each battle's result, and the
// generator and the state are kept from game to game. Each game comes to what
// PlayForOutcome plays on the headless platform. One player serves one thread.
class OutcomePlayer {
 public:
  OutcomePlayer() = default;
  OutcomePlayer(const OutcomePlayer&) = delete;
  OutcomePlayer& operator=(const OutcomePlayer&) = delete;

  GameOutcome Play(std::uint64_t seed, std::int64_t max_battles);

 private:
  SeededRandom random_{0};
  GameState game_;
};

}  // namespace battle::play
