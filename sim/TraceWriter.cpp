#include "sim/TraceWriter.h"

#include <cerrno>
#include <cstring>

namespace battle::sim {

void AppendFrame(const TextGrid& grid, std::int64_t number, HeadlessPlatform::FrameKind kind,
                 std::string& out) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  static constexpr std::size_t kRowLine = TextGrid::kColumns + 1;
  out += "frame ";
  out += std::to_string(number);
  out += kind == HeadlessPlatform::FrameKind::kEnd ? " end\n" : " pause\n";
  // Both blocks of rows, filled in place.
  const std::size_t text_start = out.size();
  const std::size_t colour_start = text_start + TextGrid::kRows * kRowLine;
  out.resize(colour_start + TextGrid::kRows * kRowLine);
  char* text = out.data() + text_start;
  char* colours = out.data() + colour_start;
  for (int row = 1; row <= TextGrid::kRows; ++row) {
    for (int column = 1; column <= TextGrid::kColumns; ++column) {
      const TextGrid::Cell& cell = grid.At(row, column);
      *text++ = cell.character;
      *colours++ = cell.IsBlank() ? '.' : kHexDigits[cell.color & 0x0f];
    }
    *text++ = '\n';
    *colours++ = '\n';
  }
}

bool TraceWriter::Write(const TextGrid& grid, HeadlessPlatform::FrameKind kind) {
  if (!problem_.empty()) return false;
  buffer_.clear();
  AppendFrame(grid, frames_ + 1, kind, buffer_);
  errno = 0;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) != buffer_.size()) {
    return Failed(errno);
  }
  ++frames_;
  return true;
}

bool TraceWriter::Finish() {
  if (!problem_.empty()) return false;
  errno = 0;
  if (std::fflush(stream_) != 0 || std::ferror(stream_)) return Failed(errno);
  return true;
}

bool TraceWriter::Failed(int error) {
  problem_ = error != 0 ? std::strerror(error) : "write error";
  return false;
}

}  // namespace battle::sim
