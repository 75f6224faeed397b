#pragma once

#include "tools/SimOptions.h"

namespace battle::sim {

// Plays one chosen game in the terminal (stdin and stdout), each second of
// pause lasting options.pause_ms milliseconds, with no reseeding from the
// clock: the same game that --trace prints for the same seed or random file.
// Returns the exit status: 0 after the final key press, when the terminal
// went away, or when the random file ran dry (said on stderr once the
// terminal is back); 1 when the terminal cannot be used; 2 for a refused
// random file; 128 + the signal (SIGINT, SIGTERM, SIGHUP) that ended the game.
int RunInTerminal(const WatchOptions& options);

}  // namespace battle::sim
