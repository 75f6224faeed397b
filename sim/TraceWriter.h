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

// Numbers the frames from 1 and writes them to the stream whole, a batch of
// at least batch_bytes at a time (0: each frame as it comes), each batch
// with one call and then flushed. After the first failed write it writes
// nothing more.
class TraceWriter {
 public:
  // A batch for a game that never waits: about nine frames, large writes
  // that still fit, with the frame that completes the batch, in a pipe's
  // usual 64 KiB, so that a write into a pipe its reader keeps draining
  // seldom stops halfway for it (a batch of a whole 64 KiB or more took
  // half as long again through a pipe).
  static constexpr std::size_t kFastBatchBytes = 40 * 1024;

  TraceWriter(std::FILE* stream, std::size_t batch_bytes)
      : stream_(stream), batch_bytes_(batch_bytes) {}

  // False when the frame, or the batch it completed, could not be written,
  // now or before.
  bool Write(const TextGrid& grid, HeadlessPlatform::FrameKind kind);
  // Writes the last batch and flushes the stream; false when any write
  // failed.
  bool Finish();
  // The frames given to Write; all of them are on the stream once Finish
  // has succeeded.
  std::int64_t FramesWritten() const { return frames_; }
  // Why the first failed write failed ("No space left on device").
  const std::string& Problem() const { return problem_; }

 private:
  // Writes the frames held so far.
  bool Send();
  bool Failed(int error);

  std::FILE* stream_;
  std::size_t batch_bytes_;
  std::string buffer_;
  std::int64_t frames_ = 0;
  std::string problem_;
};

}  // namespace battle::sim
