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
};

// Shows the film on the display and answers its keys until q or a close
// (kQuit), or until start.until is reached (kReached).
ViewerEnd RunViewer(const ViewerFilm& film, ViewerDisplay& display, const ViewerStart& start);

}  // namespace battle::viewer
