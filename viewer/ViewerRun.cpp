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

ViewerResult RunViewer(const ViewerFilm& film, ViewerDisplay& display, const ViewerStart& start) {
  // A film still recorded shows its first frame as soon as it is there.
  film.WaitFor(1);
  ViewerFilm::SoFar so_far = film.Since(0);
  ViewerModel model(so_far.frames, std::move(so_far.new_chapters), so_far.ended, start.frame,
                    NowMicros(), !so_far.done);
  model.SetQuitKey(start.quit_key);
  if (start.pause_ms != 1000) model.SetPace(start.pause_ms, NowMicros());
  const std::int64_t hold_micros = kHoldMicros * std::max(1, start.pause_ms) / 1000;
  // At the last frame the viewer starts paused already.
  if (start.paused && !model.Paused()) model.Press(ViewerInput{ViewerKey::kPlayPause}, NowMicros());
  if (start.key_card) model.Press(ViewerInput{ViewerKey::kKeys}, NowMicros());
  std::int64_t shown_frame = -1;
  bool shown_card = false;
  std::string shown_status;
  bool reached = false;
  std::int64_t hold_until = 0;
  for (;;) {
    if (model.Recording()) {
      const ViewerFilm::SoFar grown = film.Since(model.ChapterCount());
      model.Grow(grown.frames, grown.new_chapters, grown.done, grown.ended, NowMicros());
    }
    const std::string status = model.StatusLine(start.label, start.game, start.games);
    const bool changed = model.Frame() != shown_frame || model.KeyCardShown() != shown_card ||
                         status != shown_status;
    // Under a flood of keys the page waits until the keys run out; the moment
    // reached is shown at once.
    if (changed && (reached || !display.KeysWaiting())) {
      display.Show(model.PageToShow(film.PageAt(model.Frame())), status);
      shown_frame = model.Frame();
      shown_card = model.KeyCardShown();
      shown_status = status;
    }
    if (reached) {
      // The last frame stays a moment before the next game: it may be the
      // moment itself (the end of the longest game). Other events than keys
      // (Shift held for ?) leave the moment as it was.
      const std::int64_t left = hold_until - NowMicros();
      if (left <= 0) return {ViewerEnd::kReached, model.KeyCardShown()};
      const auto input = display.WaitForInput(static_cast<int>((left + 999) / 1000));
      if (!input) continue;
      if (input->key == ViewerKey::kQuit) return {ViewerEnd::kQuit, false};
      if (model.KeyCardShown() || input->key == ViewerKey::kKeys) {
        model.Press(*input, NowMicros());
        hold_until = NowMicros() + hold_micros;
        continue;
      }
      return {ViewerEnd::kReached, false};
    }
    int timeout_ms = -1;
    if (const auto due = model.NextFrameDue()) {
      const std::int64_t left = *due - NowMicros();
      timeout_ms = static_cast<int>(std::clamp<std::int64_t>((left + 999) / 1000, 0, INT_MAX));
    }
    if (model.Recording()) {
      const int look_ms = model.WaitsForRecording() ? kWaitingLookMs : kRecordingLookMs;
      timeout_ms = timeout_ms < 0 ? look_ms : std::min(timeout_ms, look_ms);
    }
    if (const auto input = display.WaitForInput(timeout_ms)) {
      model.Press(*input, NowMicros());
      if (model.Quit()) return {ViewerEnd::kQuit, false};
    } else {
      model.Advance(NowMicros());
    }
    // Playing on reaches the frame, and so do keys that go there or past it
    // (End pauses at the last frame, which would otherwise wait for ever).
    // The film's end, once known, is reached too, and so is a frame waited
    // for while the recording has passed the frame to reach: it lies beyond.
    reached = start.until &&
              (model.Frame() >=
                   (model.Recording() ? *start.until : std::min(*start.until, model.Total())) ||
               (model.WaitsForRecording() && model.Total() >= *start.until));
    hold_until = NowMicros() + hold_micros;
  }
}

}  // namespace battle::viewer
