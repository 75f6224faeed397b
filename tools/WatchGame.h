#pragma once

#include <cstddef>

#include "platform/Platform.h"
#include "tools/SimOptions.h"

namespace battle::sim {

// Plays the chosen game from start-up to its end on a platform that shows it
// to a person. When a random file ran dry, says so on stderr.
void WatchChosenGame(Platform& platform, const WatchOptions& options, std::size_t numbers_in_file);

}  // namespace battle::sim
