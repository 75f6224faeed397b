#pragma once

#include <cstddef>
#include <optional>

#include "platform/LiveOptions.h"
#include "platform/Platform.h"
#include "tools/SimOptions.h"

namespace battle::sim {

// The window's or the terminal's options for the chosen game: its pause
// length and its random numbers, with no reseeding from the clock. Nothing
// when the random file is refused (the reason is then on stderr);
// numbers_in_file is how many the file holds.
std::optional<LiveOptions> ChosenGameOptions(const WatchOptions& options,
                                             std::size_t& numbers_in_file);

// Plays the chosen game from start-up to its end on a platform that shows it
// to a person. When a random file ran dry, says so on stderr.
void WatchChosenGame(Platform& platform, const WatchOptions& options, std::size_t numbers_in_file);

}  // namespace battle::sim
