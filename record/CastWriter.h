#pragma once

#include <cstdio>
#include <string>

#include "platform/TextGrid.h"
#include "record/FrameSink.h"

namespace battle::record {

// An asciicast v2 recording: a JSON header line (80 x 30, the title, the
// terminal type xterm-direct, a theme with the 16 colours of the window, the
// program that made it as {"program": {"name", "version", "commit"}}),
// then one line per event. Each frame is one output event at the time the
// game shows it, holding only the terminal codes that turn the previous frame
// into this one; moments worth a marker are marker events; an empty output
// event closes the cast once the last frame's pause is over. Every cell is on
// the game's black and in its exact colour (RGB), as the terminal front-end
// shows the game on a direct-colour terminal, so that the cast looks the same
// on a terminal of any theme as in a web player.
class CastWriter final : public FrameSink {
 public:
  CastWriter(std::FILE* stream, const RecordingInfo& info);

  void Frame(const TextGrid& grid, const FrameFacts& facts) override;
  bool Finish(const RecordingEnd& end, std::string& error) override;

 private:
  void WriteEvent(std::int64_t time_ms, const char* kind, const std::string& data);
  void MoveTo(int row, int column);
  void Put(const TextGrid::Cell& cell);

  std::FILE* stream_;
  TextGrid shown_;
  bool first_ = true;
  // What the terminal has after the codes written so far; 0 where unknown.
  int row_ = 0;
  int column_ = 0;
  int color_ = -1;
  std::string codes_;
};

// The asciicast header's theme palette: the 16 window colours in the order
// of the terminal's colour numbers, "#rrggbb:#rrggbb:...".
std::string ThemePalette();

}  // namespace battle::record
