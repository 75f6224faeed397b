#pragma once

#include "frontends/FrontEnds.h"
#include "sim/SimOptions.h"

namespace battle::sim {

// battle-sim --lines: plays the chosen game — the one --trace prints for the
// same seed or random file — and writes, as each frame comes, the battle
// log's lines of that frame to stdout (record::LogLines, without the log's
// first line), then waits as long as the game pauses there, each second of
// pause lasting options.pause_ms milliseconds; a key cuts the wait short when
// stdin is a terminal (front_ends' terminal row paces it). At the end it
// writes the closing prompt and waits for a key, when stdin is a terminal.
// Nothing but text and newlines is written, each frame's lines in one go.
//
// Returns 0 at the end; 128 + SIGINT, SIGTERM or SIGHUP when one ends the
// game; 1 when stdout refuses a line (a closed pipe ends the program by
// SIGPIPE, as usual) or the pacing cannot start; 2 for a refused random
// file, as --terminal does.
int RunLines(const ChosenGameOptions& options, FrontEndTable front_ends);

}  // namespace battle::sim
