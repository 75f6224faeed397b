/*
 * Formats a text grid as a numbered frame: a heading, the rows of characters, then equally many
 * rows of colours. Each frame is built in a reused buffer and written with one call.
 */
#include "tools/TraceWriter.h"

namespace battle::sim {

void AppendFrame(const TextGrid& grid, std::int64_t number, HeadlessPlatform::FrameKind kind,
                 std::string& out) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  out += "frame ";
  out += std::to_string(number);
  out += kind == HeadlessPlatform::FrameKind::kEnd ? " end\n" : " pause\n";
  for (int row = 1; row <= TextGrid::kRows; ++row) {
    for (int column = 1; column <= TextGrid::kColumns; ++column) {
      out += grid.At(row, column).character;
    }
    out += '\n';
  }
  for (int row = 1; row <= TextGrid::kRows; ++row) {
    for (int column = 1; column <= TextGrid::kColumns; ++column) {
      const TextGrid::Cell& cell = grid.At(row, column);
      // Only the low four bits of the colour are shown: 0x1e prints as e. A blank cell prints a
      // dot whatever its colour.
      out += cell.IsBlank() ? '.' : kHexDigits[cell.color & 0x0f];
    }
    out += '\n';
  }
}

void TraceWriter::Write(const TextGrid& grid, HeadlessPlatform::FrameKind kind) {
  buffer_.clear();
  AppendFrame(grid, ++frames_, kind, buffer_);
  std::fwrite(buffer_.data(), 1, buffer_.size(), stream_);
}

}  // namespace battle::sim
