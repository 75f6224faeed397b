/*
 * Keeps a copy of the last frame it is given and, at the end, turns it into one SVG document built
 * in memory and written to the stream in a single call. The grid is walked three times: to find
 * which characters need a glyph path, to place those paths cell by cell over a background, and to
 * lay each row's invisible text on top. Definitions and placements meet through ids made from the
 * character's code, so both must derive that code alike.
 */
#include "record/SvgWriter.h"

#include <array>
#include <cstdint>
#include <utility>

#include "platform/GridRaster.h"
#include "platform/ShownText.h"
#include "platform/VgaPalette.h"

namespace battle::record {
namespace {

std::string Hex(const RgbColor& color) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "#";
  for (const std::uint8_t channel : {color.red, color.green, color.blue}) {
    text += kDigits[channel >> 4];
    text += kDigits[channel & 0x0f];
  }
  return text;
}

// Text as XML character data.
std::string Escaped(const std::string& text) {
  // Only printable ASCII is kept; the page shows nothing else.
  std::string printable = text;
  for (char& c : printable) {
    // A byte of 0x80 or more is caught whether char is signed (negative, below 0x20) or unsigned.
    // One byte becomes one '?', so the length stays the one Finish measured for textLength.
    if (c < 0x20 || c >= 0x7f) c = '?';
  }
  return MarkupText(printable);
}

// The glyph's pixels as one path: a rectangle for each run of lit pixels in
// a row, from the cell's top left.
std::string GlyphPath(const Glyph& glyph) {
  std::string path;
  for (int y = 0; y < kGlyphHeight; ++y) {
    const unsigned bits = glyph[static_cast<std::size_t>(y)];
    int x = 0;
    while (x < kGlyphWidth) {
      // Bit 0x80 is the leftmost pixel.
      if ((bits & (0x80u >> x)) == 0) {
        ++x;
        continue;
      }
      int run = 0;
      while (x + run < kGlyphWidth && (bits & (0x80u >> (x + run))) != 0) ++run;
      // With bits 0x3c in row 2, the run starts at x = 2 and is 4 long, giving "M2 2h4v1h-4z".
      path += "M" + std::to_string(x) + " " + std::to_string(y) + "h" + std::to_string(run) +
              "v1h-" + std::to_string(run) + "z";
      x += run;
    }
  }
  return path;
}

}  // namespace

SvgWriter::SvgWriter(std::FILE* stream, RecordingInfo info, int scale)
    : stream_(stream), info_(std::move(info)), scale_(scale) {}

void SvgWriter::Frame(const TextGrid& grid, const FrameFacts& facts) {
  grid_ = grid;
  frame_ = facts.number;
}

bool SvgWriter::Finish(const RecordingEnd& /*end*/, std::string& error) {
  // Zero means Frame has not stored anything, so this relies on frame numbers starting at 1.
  if (frame_ == 0) {
    error = "no frame to show";
    return false;
  }
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" +
         std::to_string(kScreenWidth * scale_) + "\" height=\"" +
         std::to_string(kScreenHeight * scale_) + "\" viewBox=\"0 0 " +
         std::to_string(kScreenWidth) + " " + std::to_string(kScreenHeight) +
         "\" shape-rendering=\"crispEdges\">\n";
  svg += "<title>" + Escaped(info_.title) + ", frame " + std::to_string(frame_) + "</title>\n";
  svg += "<desc>recorded by " + Escaped(MadeBy(info_)) + "</desc>\n";
  // Each character shown once, as its glyph.
  std::array<bool, 256> used{};
  for (int row = 1; row <= TextGrid::kRows; ++row) {
    for (int column = 1; column <= TextGrid::kColumns; ++column) {
      const TextGrid::Cell& cell = grid_.At(row, column);
      // The cast keeps codes above 127 from becoming negative indices.
      if (!cell.IsBlank()) used[static_cast<unsigned char>(cell.character)] = true;
    }
  }
  svg += "<defs>\n";
  for (std::size_t code = 0; code < used.size(); ++code) {
    if (!used[code]) continue;
    const std::string path = GlyphPath(ShownGlyph(static_cast<char>(code)));
    svg += "<path id=\"g" + std::to_string(code) + "\" d=\"" + path + "\"/>\n";
  }
  svg += "</defs>\n";
  svg += "<rect width=\"" + std::to_string(kScreenWidth) + "\" height=\"" +
         std::to_string(kScreenHeight) + "\" fill=\"" + Hex(kVgaPalette[0]) + "\"/>\n";
  for (int row = 1; row <= TextGrid::kRows; ++row) {
    for (int column = 1; column <= TextGrid::kColumns; ++column) {
      const TextGrid::Cell& cell = grid_.At(row, column);
      if (cell.IsBlank()) continue;
      // Rows and columns count from 1, so cell (1, 1) lands at 0, 0.
      svg += "<use href=\"#g" + std::to_string(static_cast<unsigned char>(cell.character)) +
             "\" x=\"" + std::to_string((column - 1) * kGlyphWidth) + "\" y=\"" +
             std::to_string((row - 1) * kGlyphHeight) + "\" fill=\"" +
             Hex(kVgaPalette[static_cast<std::size_t>(cell.color & 0x0F)]) + "\"/>\n";
    }
  }
  // The text, over the glyphs and invisible, each row stretched to its cells.
  svg +=
      "<g fill-opacity=\"0\" font-family=\"monospace\" font-size=\"16\" "
      "xml:space=\"preserve\">\n";
  for (int row = 1; row <= TextGrid::kRows; ++row) {
    std::string text;
    for (int column = 1; column <= TextGrid::kColumns; ++column) {
      const TextGrid::Cell& cell = grid_.At(row, column);
      // Blanks inside a row become spaces, so later characters keep their columns.
      text += cell.IsBlank() ? ' ' : cell.character;
    }
    // In an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is
    // erased and the row skipped.
    text.erase(text.find_last_not_of(' ') + 1);
    if (text.empty()) continue;
    // The width comes from the unescaped text, since an escaped character still fills one cell.
    svg += R"(<text x="0" y=")" + std::to_string(row * kGlyphHeight - 4) + "\" textLength=\"" +
           std::to_string(static_cast<int>(text.size()) * kGlyphWidth) +
           R"(" lengthAdjust="spacingAndGlyphs">)" + Escaped(text) + "</text>\n";
  }
  svg += "</g>\n</svg>\n";
  std::fwrite(svg.data(), 1, svg.size(), stream_);
  return true;
}

}  // namespace battle::record
