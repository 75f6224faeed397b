/*
 * Holds what a viewer of a film is doing: the frame shown, the pace, the pause and what it waits
 * for. Press handles keys and Advance handles passing time; both move through GoTo, which also
 * sets when the next frame is due. While the film is still being recorded, Grow brings in new
 * frames and chapters and tries again whatever wanted_ asks for. No clock is read here: callers
 * pass now in microseconds. PageToShow and StatusLine turn the state into what is displayed.
 */
#include "viewer/ViewerModel.h"

#include <algorithm>

#include "viewer/KeyCard.h"

namespace battle::viewer {
namespace {

// Microseconds one frame lasts at each speed: 4 s down to 1/64 s.
constexpr std::int64_t kFrameMicros[ViewerModel::kSpeeds] = {
    4'000'000, 2'000'000, 1'000'000, 500'000, 250'000, 125'000, 62'500, 31'250, 15'625};
// Runs in step with kFrameMicros: speed_ indexes both.
constexpr const char* kSpeedTexts[ViewerModel::kSpeeds] = {"1/4x", "1/2x", "1x",  "2x", "4x",
                                                           "8x",   "16x",  "32x", "64x"};
// More digits than any frame number has.
constexpr std::size_t kMostDigits = 18;
constexpr std::size_t kStatusWidth = 80;
constexpr std::string_view kKeysHint = "  ? keys";

}  // namespace

// The total is at least 1, so that frame_ has a valid range even for an empty film. The initial
// due_ calls FrameMicros, so speed_ and pause_ms_ must be declared ahead of it.
ViewerModel::ViewerModel(std::int64_t total, std::vector<Chapter> chapters, bool game_ended,
                         std::int64_t start, std::int64_t now, bool recording)
    : total_(std::max<std::int64_t>(1, total)),
      recording_(recording),
      chapters_(std::move(chapters)),
      game_ended_(game_ended),
      frame_(std::clamp<std::int64_t>(start, 1, total_)),
      due_(now + FrameMicros()) {
  // Opening at frame 500 with 200 recorded shows frame 200 and waits; Grow moves on once 500
  // exists.
  if (recording_ && start > total_) {
    wanted_ = Wanted::kFrame;
    wanted_frame_ = start;
  }
  paused_ = frame_ == total_ && !recording_;
}

void ViewerModel::Grow(std::int64_t total, const std::vector<Chapter>& new_chapters, bool done,
                       bool game_ended, std::int64_t now) {
  if (!recording_) return;
  total_ = std::max(total_, total);
  chapters_.insert(chapters_.end(), new_chapters.begin(), new_chapters.end());
  // Handled before wanted_, so that the calls below see a finished film and settle on a frame
  // instead of waiting again.
  if (done) {
    recording_ = false;
    game_ended_ = game_ended;
    // Played up to the last frame, the viewer stops there as ever.
    if (frame_ == total_) paused_ = true;
  }
  switch (wanted_) {
    case Wanted::kFrame:
      // If the recording ended short of the wanted frame, GoTo clamps to the last one.
      if (wanted_frame_ <= total_ || !recording_) GoTo(wanted_frame_, now);
      break;
    case Wanted::kNextChapter:
      GoToNextChapter(now);
      break;
    case Wanted::kLastFrame:
      GoToLast(now);
      break;
    case Wanted::kNothing:
      break;
  }
}

bool ViewerModel::WaitsForRecording() const {
  // Either something was asked for that is not recorded yet, or playing has caught up with the
  // recording.
  return recording_ && (wanted_ != Wanted::kNothing || (!paused_ && frame_ >= total_));
}

// The table is for a pause of 1000 ms: at 8x with 500 ms a frame lasts 125000 * 500 / 1000 =
// 62500. Multiplying first keeps the precision of the whole-number division.
std::int64_t ViewerModel::FrameMicros() const { return kFrameMicros[speed_] * pause_ms_ / 1000; }

void ViewerModel::SetPace(int pause_ms, std::int64_t now) {
  pause_ms_ = std::max(1, pause_ms);
  due_ = now + FrameMicros();
}

std::string ViewerModel::SpeedText() const { return kSpeedTexts[speed_]; }

void ViewerModel::GoTo(std::int64_t frame, std::int64_t now) {
  // A frame not recorded yet is remembered and the picture stays where it is. A later request
  // replaces it.
  if (recording_ && frame > total_) {
    wanted_ = Wanted::kFrame;
    wanted_frame_ = frame;
    return;
  }
  wanted_ = Wanted::kNothing;
  frame_ = std::clamp<std::int64_t>(frame, 1, total_);
  due_ = now + FrameMicros();
  if (frame_ == total_ && !recording_) paused_ = true;
}

void ViewerModel::GoToNextChapter(std::int64_t now) {
  // Relies on chapters_ being in frame order. Chapters that share a frame are passed in one step.
  const auto next = std::find_if(chapters_.begin(), chapters_.end(),
                                 [this](const Chapter& c) { return c.frame > frame_; });
  if (next != chapters_.end()) {
    GoTo(next->frame, now);
  } else if (recording_) {
    wanted_ = Wanted::kNextChapter;
  } else {
    GoTo(total_, now);
  }
}

void ViewerModel::GoToLast(std::int64_t now) {
  // Which frame is last is not known until the recording is over.
  if (recording_) {
    wanted_ = Wanted::kLastFrame;
  } else {
    GoTo(total_, now);
  }
}

void ViewerModel::Press(const ViewerInput& input, std::int64_t now) {
  // The card takes whichever key comes next: quitting still works, and other keys just close it.
  if (key_card_) {
    key_card_ = false;
    if (input.key == ViewerKey::kQuit) quit_ = true;
    return;
  }
  // typed_ holds a string, even an empty one, for as long as a number is being entered.
  if (typed_) {
    switch (input.key) {
      case ViewerKey::kDigit:
        // Leading zeros count for nothing; past kMostDigits the number is
        // already past any film, which goes to its last frame.
        if (*typed_ == "0") typed_->clear();
        // Eighteen digits fit in 64 bits, so the stoll on Enter cannot overflow.
        if (typed_->size() < kMostDigits) typed_->push_back(static_cast<char>('0' + input.digit));
        return;
      case ViewerKey::kBackspace:
        if (!typed_->empty()) typed_->pop_back();
        return;
      case ViewerKey::kEnter:
        if (!typed_->empty()) GoTo(std::stoll(*typed_), now);
        typed_.reset();
        return;
      case ViewerKey::kEscape:
        typed_.reset();
        return;
      case ViewerKey::kOther:
        // A key with no work of its own (a stray letter) keeps the number.
        return;
      default:
        // Any other key gives up the number and does its own work.
        typed_.reset();
        break;
    }
  }
  switch (input.key) {
    case ViewerKey::kPlayPause:
      // Playing on from the end of a finished film starts it over.
      if (paused_ && frame_ == total_ && !recording_) frame_ = 1;
      paused_ = !paused_;
      // Counted from now; otherwise the time spent paused would make the next frame overdue at
      // once.
      due_ = now + FrameMicros();
      break;
    case ViewerKey::kFaster:
      speed_ = std::min(speed_ + 1, kSpeeds - 1);
      due_ = now + FrameMicros();
      break;
    case ViewerKey::kSlower:
      speed_ = std::max(speed_ - 1, 0);
      due_ = now + FrameMicros();
      break;
    case ViewerKey::kStepForward:
      GoTo(frame_ + 1, now);
      break;
    case ViewerKey::kStepBack:
      GoTo(frame_ - 1, now);
      break;
    case ViewerKey::kNextChapter:
      GoToNextChapter(now);
      break;
    case ViewerKey::kPreviousChapter: {
      // The last chapter strictly before this frame wins: with chapters at 10 and 40, frame 40
      // goes back to 10 and frame 10 to frame 1.
      std::int64_t target = 1;
      for (const Chapter& chapter : chapters_) {
        if (chapter.frame < frame_) target = chapter.frame;
      }
      GoTo(target, now);
      break;
    }
    case ViewerKey::kFirstFrame:
      GoTo(1, now);
      break;
    case ViewerKey::kLastFrame:
      GoToLast(now);
      break;
    case ViewerKey::kEscape:
      // Gives up waiting for a frame still to be recorded.
      wanted_ = Wanted::kNothing;
      break;
    case ViewerKey::kGoTo:
      typed_.emplace();
      break;
    case ViewerKey::kQuit:
      quit_ = true;
      break;
    case ViewerKey::kKeys:
      key_card_ = true;
      break;
    default:
      break;
  }
}

void ViewerModel::Advance(std::int64_t now) {
  // A frame waited for holds the film where it is; so does the next frame
  // still to be recorded.
  if (paused_ || wanted_ != Wanted::kNothing) return;
  // Behind by more than a frame (a slow screen at 64x), the pace starts again
  // from now: every frame is still shown.
  while (!paused_ && now >= due_ && !(recording_ && frame_ >= total_)) {
    // Passing due_ keeps a steady beat, while passing now drops the lag. With frames of 100 due at
    // 1000, a call at 1030 makes the next due at 1100, but a call at 1250 makes it 1350. Either
    // way due_ ends up after now, so one call moves at most one frame.
    GoTo(frame_ + 1, due_ + FrameMicros() > now ? due_ : now);
  }
}

std::optional<std::int64_t> ViewerModel::NextFrameDue() const {
  // The same conditions that hold Advance still; the two must agree, or a caller would be given a
  // time at which nothing moves.
  if (paused_ || wanted_ != Wanted::kNothing || (recording_ && frame_ >= total_)) {
    return std::nullopt;
  }
  return due_;
}

std::string ViewerModel::ChapterText() const {
  // The first pass finds the frame of the latest chapter reached, and the second joins the titles
  // of all chapters at that frame. Zero means none yet, as frames count from 1.
  std::int64_t at = 0;
  for (const Chapter& chapter : chapters_) {
    if (chapter.frame <= frame_) at = chapter.frame;
  }
  std::string text;
  for (const Chapter& chapter : chapters_) {
    if (at == 0 || chapter.frame != at) continue;
    if (!text.empty()) text += ", ";
    text += MomentTitle(chapter, game_ended_);
  }
  return text;
}

std::string ViewerModel::WaitText() const {
  std::string what = "last frame";
  if (wanted_ == Wanted::kFrame) what = "frame " + std::to_string(wanted_frame_);
  if (wanted_ == Wanted::kNextChapter) what = "next chapter";
  return "waiting for " + what + ", " + std::to_string(total_) + " recorded";
}

Page ViewerModel::PageToShow(const Page& frame) const {
  return key_card_ ? WithKeyCard(frame, quit_key_) : frame;
}

std::string ViewerModel::StatusLine(const std::string& label, std::int64_t game,
                                    std::int64_t games) const {
  std::string line;
  if (games > 0) line = "game " + std::to_string(game) + " of " + std::to_string(games) + ", ";
  line += "frame " + std::to_string(frame_) +
          (recording_ ? ", recording" : " of " + std::to_string(total_)) + "  " + SpeedText() +
          "  " + (paused_ ? "paused" : "playing");
  // What is written so far, up to paused or playing, is kept when the line is cut below.
  const std::size_t fixed = line.size();
  if (typed_) {
    line += "  go to frame: " + *typed_ + "_";
  } else if (recording_ && wanted_ != Wanted::kNothing) {
    line += "  " + WaitText();
  } else {
    // A label given by the caller takes the place of the chapter titles.
    const std::string chapter = label.empty() ? ChapterText() : label;
    if (!chapter.empty()) line += "  " + chapter;
  }
  const std::size_t room = kStatusWidth - kKeysHint.size();
  if (line.size() > room) {
    // Cut at the end of a word: a seed cut short would name another game.
    const std::size_t space = line.rfind(' ', room);
    // The hint takes 8 of the 80 columns and leaves 72. The search includes position 72, so a word
    // ending exactly there stays whole. A space inside the fixed part would cut too much, hence
    // the max with fixed.
    line.resize(std::min(room, std::max(fixed, space == std::string::npos ? fixed : space)));
    while (line.size() > fixed && line.back() == ' ') line.pop_back();
  }
  return line + std::string(kKeysHint);
}

}  // namespace battle::viewer
