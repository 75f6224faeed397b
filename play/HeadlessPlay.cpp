/*
 * Runs a whole game on the headless platform and reports on it frame by frame. PlayHeadless builds
 * the platform and the screen that the drawing asks for, and the battle rules then run against
 * that screen through a ResultWatch. Each frame comes back through the platform's observer, where
 * the moment finder reads the game's state and the listener has its say. Stopping goes through the
 * platform too: SeeFrame calls Stop, and the battle loop notices through IsRunning.
 */
#include "play/HeadlessPlay.h"

#include "game/BattleCycle.h"
#include "game/StartUp.h"
#include "play/GameOutcome.h"
#include "play/ResultWatch.h"
#include "screen/BattleScreen.h"
#include "screen/NoScreen.h"
#include "screen/SpokenView.h"

namespace battle::play {
namespace {

// The lines a frame tells in words: the spoken screen's alone.
template <class Screen>
std::vector<std::string> LinesOf(Screen& /*screen*/) {
  return {};
}
template <>
std::vector<std::string> LinesOf(SpokenView& screen) {
  return screen.TakeLinesShown();
}

// One game on the headless platform and the moments it reaches, read off the
// game's state frame by frame.
template <class Screen>
class HeadlessGame {
 public:
  HeadlessGame(HeadlessPlatform& platform, Screen& screen, const PlayLimits& limits,
               PlayListener& listener)
      : platform_(platform),
        screen_(screen),
        view_(screen, moments_),
        limits_(limits),
        listener_(listener) {}

  PlayResult Play() {
    // Set before StartUp, so that any frame shown during start-up is counted and heard too.
    platform_.SetFrameObserver([this](HeadlessPlatform::FrameKind kind) { SeeFrame(kind); });
    StartUp(game_, platform_);
    while (platform_.IsRunning() && result_.battles < limits_.max_battles) {
      // Must come before RunBattle: the battle's first frame uses up this mark to report a boss.
      moments_.BattleStarts();
      RunBattle(game_, platform_, view_);
      // Counts a battle even when it was stopped partway.
      ++result_.battles;
      // A battle cut short (a limit, a dry random file) is over for good.
      if (!platform_.IsRunning()) break;
      if (limits_.stop_when_endless && PartyCanNoLongerLose(game_)) {
        result_.endless = true;
        break;
      }
    }
    platform_.SetFrameObserver({});
    result_.ended = platform_.ProgramEnded();
    result_.ran_out = platform_.RanOutOfRandomNumbers();
    result_.seconds = platform_.PausedSeconds();
    result_.final_level = LevelNow();
    // The frame count still holds the number of the last frame, so the end shares that frame; a
    // play without frames reports no end.
    if (result_.frames > 0) Reach(Moment::Kind::kEnd, Opponent::kEnemy);
    return result_;
  }

 private:
  int LevelNow() const { return static_cast<int>(PartyLevel(game_)); }

  void Reach(Moment::Kind kind, Opponent boss) {
    listener_.MomentReached({kind, result_.frames, LevelNow(), boss});
  }

  void SeeFrame(HeadlessPlatform::FrameKind kind) {
    ++result_.frames;
    // Moments go out before the limit is tested, so the last frame allowed still reports its own.
    moments_.SeeFrame(game_, [this](Moment::Kind moment, Opponent boss) { Reach(moment, boss); });
    const std::vector<std::string> lines = LinesOf(screen_);
    const bool go_on = listener_.FrameReached({result_.frames, kind, platform_, game_, lines});
    if (!go_on || result_.frames >= limits_.max_frames) platform_.Stop();
  }

  HeadlessPlatform& platform_;
  Screen& screen_;
  MomentFinder moments_;
  ResultWatch<Screen> view_;
  const PlayLimits& limits_;
  PlayListener& listener_;
  GameState game_;
  PlayResult result_;
};

template <class Screen>
PlayResult PlayOn(HeadlessPlatform& platform, Screen& screen, const PlayLimits& limits,
                  PlayListener& listener) {
  HeadlessGame<Screen> game(platform, screen, limits, listener);
  return game.Play();
}

}  // namespace

PlayResult PlayHeadless(std::unique_ptr<RandomSource> random, Drawing drawing,
                        const PlayLimits& limits, PlayListener& listener) {
  HeadlessPlatform platform(std::move(random));
  if (drawing == Drawing::kBattleScreen) {
    BattleScreen screen(platform);
    return PlayOn(platform, screen, limits, listener);
  }
  if (drawing == Drawing::kSpokenScreen) {
    BattleScreen screen(platform);
    SpokenView spoken(screen, platform.Grid());
    return PlayOn(platform, spoken, limits, listener);
  }
  NoScreen screen;
  return PlayOn(platform, screen, limits, listener);
}

}  // namespace battle::play
