#include "record/Recorder.h"

#include "game/BattleCycle.h"
#include "game/GameState.h"
#include "game/StartUp.h"
#include "platform/HeadlessPlatform.h"
#include "screen/BattleScreen.h"

namespace battle::record {

std::string EndLabel(const RecordingEnd& end) {
  return end.game_over ? "The end" : "End of recording";
}

RecordResult RecordGame(std::unique_ptr<RandomSource> random, const RecordRange& range,
                        FrameSink& sink, const std::function<void(std::int64_t)>& progress) {
  HeadlessPlatform platform(std::move(random));
  GameState game;
  FrameWatcher watcher(range.pause_ms);
  RecordResult result;
  RecordingEnd& end = result.end;
  std::int64_t clip_start_ms = 0;
  std::int64_t paused_seconds = 0;
  const std::int64_t last = range.to.value_or(kDefaultLastFrame);
  platform.SetFrameObserver([&](HeadlessPlatform::FrameKind kind) {
    const bool game_over = kind == HeadlessPlatform::FrameKind::kEnd;
    // The final frame stays as long as one second of pause.
    const int seconds = game_over ? 1 : static_cast<int>(platform.PausedSeconds() - paused_seconds);
    paused_seconds = platform.PausedSeconds();
    FrameFacts facts = watcher.Look(game, platform.Grid(), game_over, seconds);
    result.frames_played = facts.number;
    if (progress) progress(facts.number);
    if (facts.number >= range.from) {
      if (facts.number == range.from) clip_start_ms = facts.time_ms;
      facts.time_ms -= clip_start_ms;
      sink.Frame(platform.Grid(), facts);
      ++result.frames_recorded;
      end.last = std::move(facts);
      end.game_over = game_over;
    }
    if (result.frames_played >= last) platform.Stop();
  });
  BattleScreen screen(platform);
  StartUp(game, platform);
  RunBattleCycle(game, platform, screen);
  result.ran_out_of_random_numbers = platform.RanOutOfRandomNumbers();
  return result;
}

}  // namespace battle::record
