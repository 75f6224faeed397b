#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "viewer/ViewerDisplay.h"
#include "viewer/ViewerFilm.h"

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

}  // namespace battle::viewer
