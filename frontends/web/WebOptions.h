#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace battle {

// What the page's address asks for: ?seed=S plays the game that
// battle-sim --trace --seed S prints, and pause-ms=M makes one second of pause
// last M milliseconds, as battle-sim's --pause-ms does; watch (no value)
// shows the game in the viewer, as battle-sim --watch does. frame=N or
// chapter=K (with a seed) opens the viewer paused at frame N, or at the
// frame of the K-th chapter: a link to a moment.
struct WebOptions {
  std::optional<std::uint64_t> seed;
  int pause_ms = 1000;
  bool watch = false;
  std::optional<std::int64_t> frame;
  std::optional<std::int64_t> chapter;
};

// As battle-sim --watch: a game that never ends is watched up to this many
// frames.
inline constexpr std::int64_t kMostWebFrames = 100'000;

// The longest pause battle-sim accepts: one hour a second.
inline constexpr int kLongestWebPauseMs = 3'600'000;

struct WebOptionsParse {
  WebOptions options;
  // One plain sentence when a parameter is unknown, repeated or not a whole
  // number in its range; the options are then the defaults, so that the page
  // still plays a game from the clock.
  std::string problem;
};

// Reads the page's parameters, each already decoded from the address as a
// name and a value (a zero byte, "%00", is a byte like any other).
WebOptionsParse ParseWebOptions(const std::vector<std::pair<std::string, std::string>>& parameters);

// The page hands each name and value over percent-encoded (as
// encodeURIComponent writes them), so that a zero byte is not the end of a C
// string: this undoes it. A "%" without two hex digits stays as it is.
std::string UnescapeParameter(std::string_view encoded);

}  // namespace battle
