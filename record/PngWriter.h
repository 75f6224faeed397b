#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "record/FrameSink.h"

namespace battle::record {

// A still: the window's exact pixels of the one frame it is given, each
// pixel a square of scale x scale, as a PNG whose palette holds the window
// colours the frame uses, and whose text chunk names the game and the program.
class PngWriter final : public FrameSink {
 public:
  PngWriter(std::FILE* stream, const RecordingInfo& info, int scale);

  void Frame(const TextGrid& grid, const FrameFacts& facts) override;
  bool Finish(const RecordingEnd& end, std::string& error) override;

 private:
  std::FILE* stream_;
  std::string comment_;
  int scale_;
  // The palette index of every pixel of the frame, once given.
  std::vector<std::uint8_t> indices_;
};

}  // namespace battle::record
