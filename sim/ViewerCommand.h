#pragma once

#include "frontends/FrontEnds.h"
#include "sim/SimOptions.h"

namespace battle::sim {

// Run what --watch, --notable and --channel ask; each returns the exit
// status. The front-ends come from the table, which battle-sim's entry point
// hands down.
int RunWatch(const ViewerOptions& options, FrontEndTable front_ends);
int RunNotable(const ViewerOptions& options);
int RunChannel(const ViewerOptions& options, FrontEndTable front_ends);

}  // namespace battle::sim
