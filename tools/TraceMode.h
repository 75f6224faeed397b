#pragma once

#include "tools/SimOptions.h"

namespace battle::sim {

// Plays one run with a frame on stdout at every pause and at the end; returns
// the exit status. A random file is read and checked in full before the game
// starts.
int RunTrace(const TraceOptions& options);

}  // namespace battle::sim
