#pragma once

#include <memory>

#include "platform/RandomSource.h"

namespace battle::sim {

// Plays one chosen game in the terminal, each second of pause lasting
// pause_ms milliseconds, with the fractions of random and no reseeding from
// the clock. Returns the exit status: 0 after the final key press or when the
// random numbers ran out (said on stderr once the terminal is back), 1 when
// the terminal cannot be used, 128 + the signal that ended the game.
int RunInTerminal(std::unique_ptr<RandomSource> random, int pause_ms);

}  // namespace battle::sim
