#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/HeadlessPlatform.h"
#include "platform/TextGrid.h"

namespace battle::sim {

// Lines in one frame: the header, 30 text rows and 30 colour rows.
inline constexpr int kFrameLines = 1 + 2 * TextGrid::kRows;

// Appends one frame to out: "frame <number> <pause|end>", then every row's
// characters (a blank cell as a space), then every row's colours (a blank
// cell as '.', else the lower-case hex digit of its colour attribute).
void AppendFrame(const TextGrid& grid, std::int64_t number, HeadlessPlatform::FrameKind kind,
                 std::string& out);

// Numbers the frames from 1 and writes each with one call to the stream.
// After the first failed write it writes nothing more.
class TraceWriter {
 public:
  explicit TraceWriter(std::FILE* stream) : stream_(stream) {}

  // False when the frame could not be written, now or before.
  bool Write(const TextGrid& grid, HeadlessPlatform::FrameKind kind);
  // Flushes the stream; false when any write failed.
  bool Finish();
  std::int64_t FramesWritten() const { return frames_; }
  // Why the first failed write failed ("No space left on device").
  const std::string& Problem() const { return problem_; }

 private:
  bool Failed(int error);

  std::FILE* stream_;
  std::string buffer_;
  std::int64_t frames_ = 0;
  std::string problem_;
};

}  // namespace battle::sim
