#pragma once

#include "sim/SimOptions.h"

namespace battle::sim {

// Plays one run with a frame on stdout at every pause and at the end; returns
// the exit status. A random file is read as the game asks for its numbers: a
// bad line stops the run where it is reached, after the frames before it.
// The run also stops at the first write to stdout that fails.
int RunTrace(const TraceOptions& options);

}  // namespace battle::sim
