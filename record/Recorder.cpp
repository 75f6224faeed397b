#include "record/Recorder.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "platform/ShownText.h"
#include "play/HeadlessPlay.h"
#include "play/Moments.h"
#include "screen/SpokenView.h"

namespace battle::record {

std::string EndLabel(const RecordingEnd& end) {
  return play::MomentTitle({play::Moment::Kind::kEnd, end.last.number, end.last.level},
                           end.game_over);
}

std::string MadeBy(const RecordingInfo& info) {
  return info.program + " " + info.version + " (commit " + info.commit + ")";
}

ClipPoint FrameNumber(std::int64_t frame) { return {frame, 0, "", std::to_string(frame)}; }

namespace {

// What a clip's first frame tells: every action line it shows, with those it
// is the first to show (a critical notice, which lands where the cursor
// stood) ahead of those that came before the clip.
std::vector<std::string> LinesOfClipStart(const play::FrameSeen& frame) {
  std::vector<std::string> on_screen = LinesOnScreen(frame.platform.Grid());
  std::vector<std::string> lines;
  for (const std::string& line : frame.spoken_lines) {
    if (std::find(on_screen.begin(), on_screen.end(), line) == on_screen.end()) {
      lines.push_back(line);
    }
  }
  lines.insert(lines.end(), on_screen.begin(), on_screen.end());
  return lines;
}

std::string Lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool Names(const ClipPoint& point, int chapter, const std::string& title) {
  if (point.frame) return false;
  if (point.chapter > 0) return point.chapter == chapter;
  return Lowercase(point.title) == Lowercase(title);
}

std::string Quoted(const ClipPoint& point) {
  return point.frame || point.chapter > 0 ? point.given : QuotedText(point.given);
}

// Hands the frames of the range to the sink, each with the markers of the
// moments it reaches, once the chapters that bound the range are found.
class FrameRecorder final : public play::PlayListener {
 public:
  FrameRecorder(const RecordRange& range, FrameSink& sink,
                const std::function<bool(std::int64_t)>& progress, RecordResult& result)
      : range_(range),
        sink_(sink),
        progress_(progress),
        result_(result),
        watcher_(range.pause_ms, range.speed),
        from_(range.from.frame) {
    if (range.to) to_ = range.to->frame;
  }

  void MomentReached(const play::Moment& moment) override {
    if (moment.kind == play::Moment::Kind::kEnd || !play::IsChapter(moment)) return;
    std::string title = play::MomentTitle(moment, false);
    ++chapters_;
    if (!from_ && Names(range_.from, chapters_, title)) from_ = moment.frame;
    if (from_ && !to_ && range_.to && moment.frame >= *from_ &&
        Names(*range_.to, chapters_, title)) {
      to_ = moment.frame;
    }
    if (first_title_.empty()) first_title_ = title;
    last_title_ = title;
    markers_.push_back(std::move(title));
  }

  bool FrameReached(const play::FrameSeen& frame) override {
    const bool game_over = frame.kind == HeadlessPlatform::FrameKind::kEnd;
    const std::int64_t paused_seconds = frame.platform.PausedSeconds();
    // The final frame stays as long as one second of pause.
    const int seconds = game_over ? 1 : static_cast<int>(paused_seconds - paused_seconds_);
    paused_seconds_ = paused_seconds;
    // The clip's times count from its first frame, which tells every line it
    // shows: a line that came a frame or more before the clip is news to it.
    const bool clip_starts = from_ && frame.number == *from_;
    if (clip_starts) watcher_.StartClock();
    FrameFacts facts = watcher_.Look(
        frame.game, game_over, seconds,
        clip_starts && frame.number > 1 ? LinesOfClipStart(frame) : frame.spoken_lines);
    facts.markers = std::exchange(markers_, {});
    result_.frames_played = facts.number;
    const std::int64_t number = facts.number;
    if (from_ && number >= *from_) {
      sink_.Frame(frame.platform.Grid(), facts);
      ++result_.frames_recorded;
      result_.end.last = std::move(facts);
      result_.end.game_over = game_over;
    }
    if (progress_ && !progress_(number)) {
      result_.stopped = true;
      return false;
    }
    // A chapter that ends the range ends the game there.
    return !(to_ && number >= *to_);
  }

  // What the game lacked of the range, once it is over.
  std::string Missing() const {
    const std::string had = chapters_ == 0 ? "it has no chapters"
                                           : "it has " + std::to_string(chapters_) + ", from \"" +
                                                 first_title_ + "\" to \"" + last_title_ + "\"";
    if (!from_ && range_.to && range_.to->frame) {
      return "--from " + Quoted(range_.from) + ": no such chapter up to --to " + Quoted(*range_.to);
    }
    if (!from_) {
      return "--from " + Quoted(range_.from) + ": no such chapter in this game (" + had + ")";
    }
    if (range_.to && !to_) {
      return "--to " + Quoted(*range_.to) + ": no such chapter from --from " + Quoted(range_.from) +
             " (frame " + std::to_string(*from_) + ") on";
    }
    return "";
  }

 private:
  const RecordRange& range_;
  FrameSink& sink_;
  const std::function<bool(std::int64_t)>& progress_;
  RecordResult& result_;
  FrameWatcher watcher_;
  std::vector<std::string> markers_;
  std::int64_t paused_seconds_ = 0;
  // The frames of the range, once known.
  std::optional<std::int64_t> from_;
  std::optional<std::int64_t> to_;
  int chapters_ = 0;
  std::string first_title_;
  std::string last_title_;
};

}  // namespace

RecordResult RecordGame(std::unique_ptr<RandomSource> random, const RecordRange& range,
                        FrameSink& sink, const std::function<bool(std::int64_t)>& progress) {
  RecordResult result;
  FrameRecorder recorder(range, sink, progress, result);
  play::PlayLimits limits;
  limits.max_frames = range.to && range.to->frame ? *range.to->frame : kDefaultLastFrame;
  const play::PlayResult played =
      play::PlayHeadless(std::move(random), play::Drawing::kSpokenScreen, limits, recorder);
  result.ran_out_of_random_numbers = played.ran_out;
  if (result.range_problem.empty() && !result.stopped && !played.ran_out) {
    result.range_problem = recorder.Missing();
  }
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
