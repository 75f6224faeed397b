#pragma once

#include <cstdio>
#include <string>

#include "platform/TextGrid.h"
#include "record/FrameSink.h"

namespace battle::record {

// A still as SVG: the one frame it is given, each glyph of the game's font
// drawn as its pixels (one path per character used, placed once per cell in
// the cell's colour, on the game's black, crisp at any size), and over it
// every row's text, invisible, to select and search. scale sets the size it
// opens at; the picture is the same.
class SvgWriter final : public FrameSink {
 public:
  SvgWriter(std::FILE* stream, RecordingInfo info, int scale);

  void Frame(const TextGrid& grid, const FrameFacts& facts) override;
  bool Finish(const RecordingEnd& end, std::string& error) override;

 private:
  std::FILE* stream_;
  RecordingInfo info_;
  int scale_;
  TextGrid grid_;
  std::int64_t frame_ = 0;
};

}  // namespace battle::record
