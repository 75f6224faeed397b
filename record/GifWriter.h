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
  // Fills rectangle_ with the pixels of the rectangle as stored: a pixel
  // that changed as it is now, one that did not either so or transparent,
  // whichever lets the compressor's codes run longer.
  // bits: the bits a pixel the frame is compressed in.
  void ChoosePixels(int left, int top, int width, int height, int transparent, int bits);

  std::FILE* stream_;
  GifFileType* gif_ = nullptr;
  int error_ = 0;
  bool first_ = true;
  // The cells as last stored.
  Page shown_cells_{};
  // The palette index of every pixel, as last stored and as now (now only
  // within the cells that changed).
  std::vector<std::uint8_t> shown_;
  std::vector<std::uint8_t> current_;
  std::vector<std::uint8_t> rectangle_;
  // The compressor's table of strings as it stands while it reads
  // rectangle_: the code of every string followed by every pixel value.
  std::vector<std::uint16_t> strings_;
};

}  // namespace battle::record
