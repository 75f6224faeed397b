#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/GridRaster.h"
#include "record/FrameSink.h"

struct GifFileType;

namespace battle::record {

// An animated GIF of the window's exact pixels: one global palette of the 16
// window colours, every frame stored as the rectangle that changed since the
// one before (the first frame whole), each shown as long as the game shows
// it. A comment extension names the game and the program that made it. It
// plays once, or for ever with loop (the Netscape looping extension).
class GifWriter final : public FrameSink {
 public:
  GifWriter(std::FILE* stream, const RecordingInfo& info, bool loop);
  ~GifWriter() override;

  void Frame(const TextGrid& grid, const FrameFacts& facts) override;
  bool Finish(const RecordingEnd& end, std::string& error) override;

 private:
  bool Fail(int code);
  // Fills rectangle_ with the pixels of the rectangle as stored, given a
  // colour the changed ones do not use to stand for transparent (or
  // NO_TRANSPARENT_COLOR: then every pixel as it is).
  void ChoosePixels(int left, int top, int width, int height, int transparent);

  std::FILE* stream_;
  GifFileType* gif_ = nullptr;
  int error_ = 0;
  bool first_ = true;
  // The cells as last stored.
  Page shown_cells_{};
  // The palette index of every pixel, as last stored and as now (the two
  // differ only within the cells that changed).
  std::vector<std::uint8_t> shown_;
  std::vector<std::uint8_t> current_;
  std::vector<std::uint8_t> rectangle_;
  // Whether each pixel of the rectangle is as last stored.
  std::vector<std::uint8_t> unchanged_;
};

}  // namespace battle::record
