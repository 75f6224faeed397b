#pragma once

#include "tools/SimOptions.h"

namespace battle::sim {

// Plays one chosen game in the game's window, each second of pause lasting
// options.pause_ms milliseconds, with no reseeding from the clock: the same
// game that --trace prints for the same seed or random file, with the keys
// and the closing of battle. Returns the exit status: 0 after the final key
// press, when the window was closed, or when the random file ran dry (said on
// stderr); 1 when no window can be opened; 2 for a refused random file.
int RunInWindow(const WatchOptions& options);

}  // namespace battle::sim
