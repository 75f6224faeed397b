#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/LiveOptions.h"
#include "platform/Platform.h"
#include "tools/SimOptions.h"

namespace battle::sim {

// A front-end that shows a chosen game to a person: how to open it, and what
// to say when it cannot be opened ("cannot open the game window").
struct FrontEnd {
  std::string cannot_open;
  // Returns nullptr and sets error to the reason when it cannot be opened.
  std::function<std::unique_ptr<Platform>(LiveOptions, std::string& error)> open;
};

// Plays the chosen game — the same game that --trace prints for the same seed
// or random file — from start-up to its end on the front-end, each second of
// pause lasting options.pause_ms milliseconds, with no reseeding from the
// clock. Returns the exit status: the front-end's own (0 after the final key
// press or a close; 128 + a signal that ended a terminal game), also when the
// random file ran dry (said on stderr once the front-end has let go); 1 when
// the front-end cannot be opened; 2 for a refused random file, whether it is
// refused before the front-end opens (its first line) or when the game
// reaches its bad line (said once the front-end has let go).
int PlayChosenGame(const WatchOptions& options, const FrontEnd& front_end);

// A front-end this build lacks: opening it fails with the reason given.
FrontEnd MissingFrontEnd(std::string cannot_open, std::string reason);

// The front-ends this build has; each mode's file exists only where its
// front-end is built.
FrontEnd WindowFrontEnd();
FrontEnd TerminalFrontEnd();

}  // namespace battle::sim
