#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "viewer/ViewerDisplay.h"
#include "viewer/ViewerFilm.h"
#include "viewer/ViewerModel.h"

namespace battle::viewer {

enum class ViewerEnd { kQuit, kReached };

// Where a viewer starts, and when it hands over to the next game.
struct ViewerStart {
  std::int64_t frame = 1;
  // Return kReached once playing reaches this frame (or the last).
  std::optional<std::int64_t> until;
  // Shown in the status line in place of the chapter: which game this is.
  std::string label;
  // In a channel: this is game number game of games, which the status line
  // starts with (none when games is 0).
  std::int64_t game = 0;
  std::int64_t games = 0;
  // Whether the display has a q key (the web page has none).
  bool quit_key = true;
  // The key card is up from the start: it was when the game before ended.
  bool key_card = false;
  // Real milliseconds of one second of the game's pause at the normal speed;
  // the moment held at the end lasts as many pauses.
  int pause_ms = 1000;
  // Paused from the start: a link to a moment shows that moment.
  bool paused = false;
};

struct ViewerResult {
  ViewerEnd end = ViewerEnd::kQuit;
  // The key card was still up, to stay up over the next game.
  bool key_card = false;
};

// Shows the film on the display and answers its keys until q or a close
// (kQuit), or until start.until is reached (kReached), by playing on or by
// a key that goes there or past it. Once it is reached,
// the frame stays a moment: any key then moves on, but one that opens or
// closes the key card, which holds the frame a moment more. A film still
// recorded is shown as it grows: from its first frame, looked at again a few
// times a second (twenty while a frame not yet recorded is waited for).
ViewerResult RunViewer(const ViewerFilm& film, ViewerDisplay& display, const ViewerStart& start);

// RunViewer a step at a time, for a film recorded on the viewer's own thread
// (the web page's) between its slices: each Step shows what has changed and
// answers one key or the passing of time, waiting for them up to when the
// next frame is due, or not at all unless may_wait (the display still gives
// the browser its turn). The result once the viewer is over.
class ViewerSession {
 public:
  ViewerSession(const ViewerFilm& film, ViewerDisplay& display, const ViewerStart& start);
  std::optional<ViewerResult> Step(bool may_wait);

 private:
  const ViewerFilm& film_;
  ViewerDisplay& display_;
  ViewerStart start_;
  ViewerModel model_;
  std::int64_t hold_micros_;
  std::int64_t shown_frame_ = -1;
  bool shown_card_ = false;
  std::string shown_status_;
  bool reached_ = false;
  std::int64_t hold_until_ = 0;
};

}  // namespace battle::viewer
