#include "record/Recorder.h"

#include <string>
#include <utility>
#include <vector>

#include "play/HeadlessPlay.h"
#include "play/Moments.h"

namespace battle::record {

std::string EndLabel(const RecordingEnd& end) {
  return play::MomentTitle({play::Moment::Kind::kEnd, end.last.number, end.last.level},
                           end.game_over);
}

std::string MadeBy(const RecordingInfo& info) {
  return info.program + " " + info.version + " (commit " + info.commit + ")";
}

namespace {

// Hands the frames of the range to the sink, each with the markers of the
// moments it reaches.
class FrameRecorder final : public play::PlayListener {
 public:
  FrameRecorder(const RecordRange& range, FrameSink& sink,
                const std::function<bool(std::int64_t)>& progress, RecordResult& result)
      : range_(range),
        sink_(sink),
        progress_(progress),
        result_(result),
        watcher_(range.pause_ms) {}

  void MomentReached(const play::Moment& moment) override {
    if (moment.kind != play::Moment::Kind::kEnd && play::IsChapter(moment)) {
      markers_.push_back(play::MomentTitle(moment, false));
    }
  }

  bool FrameReached(const play::FrameSeen& frame) override {
    const bool game_over = frame.kind == HeadlessPlatform::FrameKind::kEnd;
    const std::int64_t paused_seconds = frame.platform.PausedSeconds();
    // The final frame stays as long as one second of pause.
    const int seconds = game_over ? 1 : static_cast<int>(paused_seconds - paused_seconds_);
    paused_seconds_ = paused_seconds;
    FrameFacts facts = watcher_.Look(frame.game, frame.platform.Grid(), game_over, seconds);
    facts.markers = std::exchange(markers_, {});
    result_.frames_played = facts.number;
    const std::int64_t number = facts.number;
    if (number >= range_.from) {
      if (facts.number == range_.from) clip_start_ms_ = facts.time_ms;
      facts.time_ms -= clip_start_ms_;
      sink_.Frame(frame.platform.Grid(), facts);
      ++result_.frames_recorded;
      result_.end.last = std::move(facts);
      result_.end.game_over = game_over;
    }
    if (progress_ && !progress_(number)) {
      result_.stopped = true;
      return false;
    }
    return true;
  }

 private:
  const RecordRange& range_;
  FrameSink& sink_;
  const std::function<bool(std::int64_t)>& progress_;
  RecordResult& result_;
  FrameWatcher watcher_;
  std::vector<std::string> markers_;
  std::int64_t clip_start_ms_ = 0;
  std::int64_t paused_seconds_ = 0;
};

}  // namespace

RecordResult RecordGame(std::unique_ptr<RandomSource> random, const RecordRange& range,
                        FrameSink& sink, const std::function<bool(std::int64_t)>& progress) {
  RecordResult result;
  FrameRecorder recorder(range, sink, progress, result);
  play::PlayLimits limits;
  limits.max_frames = range.to.value_or(kDefaultLastFrame);
  const play::PlayResult played =
      play::PlayHeadless(std::move(random), play::Drawing::kBattleScreen, limits, recorder);
  result.ran_out_of_random_numbers = played.ran_out;
  return result;
}

std::int64_t CountFrames(std::unique_ptr<RandomSource> random, std::int64_t last_frame) {
  play::PlayListener nobody;
  play::PlayLimits limits;
  limits.max_frames = last_frame;
  limits.stop_when_endless = true;
  const play::PlayResult played =
      play::PlayHeadless(std::move(random), play::Drawing::kNoScreen, limits, nobody);
  return played.endless ? last_frame : played.frames;
}

}  // namespace battle::record
