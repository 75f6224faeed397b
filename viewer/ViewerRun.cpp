#include "viewer/ViewerRun.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "viewer/ViewerModel.h"

namespace battle::viewer {
namespace {

constexpr std::int64_t kHoldMicros = 3'000'000;
// While the film is recorded, how often the viewer looks at what has come:
// often while it waits for a frame, now and then to see the recording end.
constexpr int kWaitingLookMs = 50;
constexpr int kRecordingLookMs = 250;

std::int64_t NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

ViewerSession::ViewerSession(const ViewerFilm& film, ViewerDisplay& display,
                             const ViewerStart& start)
    : film_(film),
      display_(display),
      start_(start),
      // A film still recorded shows its first frame as soon as it is there.
      model_(
          [&film] {
            film.WaitFor(1);
            ViewerFilm::SoFar so_far = film.Since(0);
            return so_far;
          }(),
          start.frame, NowMicros()),
      hold_micros_(kHoldMicros * std::max(1, start.pause_ms) / 1000) {
  model_.SetQuitKey(start.quit_key);
  if (start.pause_ms != 1000) model_.SetPace(start.pause_ms, NowMicros());
  // At the last frame the viewer starts paused already.
  if (start.paused && !model_.Paused()) {
    model_.Press(ViewerInput{ViewerKey::kPlayPause}, NowMicros());
  }
  if (start.key_card) model_.Press(ViewerInput{ViewerKey::kKeys}, NowMicros());
}

std::optional<ViewerResult> ViewerSession::Step(bool may_wait) {
  if (model_.Recording()) {
    const ViewerFilm::SoFar grown = film_.Since(model_.ChapterCount());
    model_.Grow(grown.frames, grown.new_chapters, grown.done, grown.ended, NowMicros());
  }
  const std::string status = model_.StatusLine(start_.label, start_.game, start_.games);
  const bool changed = model_.Frame() != shown_frame_ || model_.KeyCardShown() != shown_card_ ||
                       status != shown_status_;
  // Under a flood of keys the page waits until the keys run out; the moment
  // reached is shown at once.
  if (changed && (reached_ || !display_.KeysWaiting())) {
    display_.Show(model_.PageToShow(film_.PageAt(model_.Frame())), status);
    shown_frame_ = model_.Frame();
    shown_card_ = model_.KeyCardShown();
    shown_status_ = status;
  }
  if (reached_) {
    // The last frame stays a moment before the next game: it may be the
    // moment itself (the end of the longest game). Other events than keys
    // (Shift held for ?) leave the moment as it was.
    const std::int64_t left = hold_until_ - NowMicros();
    if (left <= 0) return ViewerResult{ViewerEnd::kReached, model_.KeyCardShown()};
    const auto input = display_.WaitForInput(may_wait ? static_cast<int>((left + 999) / 1000) : 0);
    if (!input) return std::nullopt;
    if (input->key == ViewerKey::kQuit) return ViewerResult{ViewerEnd::kQuit, false};
    if (model_.KeyCardShown() || input->key == ViewerKey::kKeys) {
      model_.Press(*input, NowMicros());
      hold_until_ = NowMicros() + hold_micros_;
      return std::nullopt;
    }
    return ViewerResult{ViewerEnd::kReached, false};
  }
  int timeout_ms = -1;
  if (const auto due = model_.NextFrameDue()) {
    const std::int64_t left = *due - NowMicros();
    timeout_ms = static_cast<int>(std::clamp<std::int64_t>((left + 999) / 1000, 0, INT_MAX));
  }
  if (model_.Recording()) {
    const int look_ms = model_.WaitsForRecording() ? kWaitingLookMs : kRecordingLookMs;
    timeout_ms = timeout_ms < 0 ? look_ms : std::min(timeout_ms, look_ms);
  }
  if (const auto input = display_.WaitForInput(may_wait ? timeout_ms : 0)) {
    model_.Press(*input, NowMicros());
    if (model_.Quit()) return ViewerResult{ViewerEnd::kQuit, false};
  } else {
    model_.Advance(NowMicros());
  }
  // Playing on reaches the frame, and so do keys that go there or past it
  // (End pauses at the last frame, which would otherwise wait for ever).
  // The film's end, once known, is reached too, and so is a frame waited
  // for while the recording has passed the frame to reach: it lies beyond.
  const std::optional<std::int64_t>& until = start_.until;
  reached_ = until &&
             (model_.Frame() >= (model_.Recording() ? *until : std::min(*until, model_.Total())) ||
              (model_.WaitsForRecording() && model_.Total() >= *until));
  hold_until_ = NowMicros() + hold_micros_;
  return std::nullopt;
}

ViewerResult RunViewer(const ViewerFilm& film, ViewerDisplay& display, const ViewerStart& start) {
  ViewerSession session(film, display, start);
  for (;;) {
    if (const auto result = session.Step(true)) return *result;
  }
}

}  // namespace battle::viewer
