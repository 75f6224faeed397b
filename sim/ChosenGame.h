#pragma once

#include "frontends/FrontEnds.h"
#include "sim/SimOptions.h"

namespace battle::sim {

// Plays the chosen game — the same game that --trace prints for the same seed
// or random file — from start-up to its end on the front-end, each second of
// pause lasting options.pause_ms milliseconds, with no reseeding from the
// clock. Returns the exit status: the front-end's own (0 after the final key
// press or a close; 128 + a signal that ended a terminal game), also when the
// random file ran dry (said on stderr once the front-end has let go); 1 when
// the front-end cannot be opened; 2 for a refused random file, whether it is
// refused before the front-end opens (its first line) or when the game
// reaches its bad line (said once the front-end has let go).
int PlayChosenGame(const ChosenGameOptions& options, const FrontEnd& front_end);

}  // namespace battle::sim
