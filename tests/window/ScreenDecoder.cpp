/*
 * Turns a screenshot of the text page back into characters and colours. ReadPpm loads the file
 * into a PagePicture, and DecodeCell then reads one cell of it at a time, gathering the lit pixels
 * into a glyph bitmap and one ink colour, which it looks up in the palette and the font. A cell
 * that fits neither comes back with a problem text, while an unusable file makes ReadPpm return
 * false.
 */
#include "ScreenDecoder.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "platform/Font8x16.h"
#include "platform/VgaPalette.h"

namespace battle::e2e {
namespace {

// The mask drops the top byte of the palette's pixel value, since the picture holds only 0xRRGGBB.
std::optional<int> AttributeOf(std::uint32_t rgb) {
  for (int attribute = 0; attribute < 16; ++attribute) {
    if ((PixelOfAttribute(attribute) & 0xFFFFFFu) == rgb) return attribute;
  }
  return std::nullopt;
}

std::string Hex(std::uint32_t rgb) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "#000000";
  // Fills the digits from the right, four bits at a time: 0x0000AA puts A at places 6 and 5 and
  // gives #0000AA.
  for (int digit = 6; digit >= 1; --digit, rgb >>= 4) text[digit] = kDigits[rgb & 0xF];
  return text;
}

// Skips blanks and comment lines between the fields of a PPM header.
void SkipSeparators(std::istream& in) {
  for (;;) {
    const int next = in.peek();
    if (next == '#') {
      std::string comment;
      std::getline(in, comment);
    } else if (next == ' ' || next == '\t' || next == '\n' || next == '\r') {
      in.get();
    } else {
      // The end of the file also lands here, so a truncated header cannot loop forever.
      return;
    }
  }
}

}  // namespace

DecodedCell DecodeCell(const PagePicture& picture, int row, int column) {
  DecodedCell cell;
  Glyph lit{};
  std::optional<std::uint32_t> ink;
  // Cells count from 1 and pixels from 0, so column 3 starts two glyph widths in. The picture must
  // cover the whole cell, as the index is not checked.
  const int left = (column - 1) * kGlyphWidth;
  const int top = (row - 1) * kGlyphHeight;
  for (int y = 0; y < kGlyphHeight; ++y) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      const std::uint32_t rgb =
          picture.pixels[static_cast<std::size_t>((top + y) * picture.width + left + x)];
      // Black counts as background, so text drawn in black reads as a blank cell.
      if (rgb == 0) continue;
      if (ink && *ink != rgb) {
        cell.character = kUnreadable;
        cell.problem = "two colours in one cell, " + Hex(*ink) + " and " + Hex(rgb);
        return cell;
      }
      ink = rgb;
      // The leftmost pixel is the highest bit: x = 0 sets 0x80 and x = 7 sets 0x01.
      lit[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80u >> x);
    }
  }
  if (!ink) return cell;
  const std::optional<int> attribute = AttributeOf(*ink);
  if (!attribute) {
    cell.character = kUnreadable;
    cell.problem = "colour " + Hex(*ink) + " is not in the palette";
    return cell;
  }
  cell.color = *attribute;
  for (int code = kFirstGlyph + 1; code <= kLastGlyph; ++code) {
    if (*GlyphFor(static_cast<char>(code)) == lit) {
      cell.character = static_cast<char>(code);
      return cell;
    }
  }
  cell.character = kUnreadable;
  cell.problem = "lit pixels form no glyph of the font";
  return cell;
}

bool ReadPpm(const std::string& path, PagePicture& picture, std::string& problem) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = "cannot open " + path;
    return false;
  }
  std::string magic;
  int maxval = 0;
  in >> magic;
  SkipSeparators(in);
  in >> picture.width;
  SkipSeparators(in);
  in >> picture.height;
  SkipSeparators(in);
  in >> maxval;
  if (!in || magic != "P6" || maxval != 255 || picture.width <= 0 || picture.height <= 0) {
    problem = path + " is not a binary PPM with 8-bit channels";
    return false;
  }
  // Exactly one byte is taken here, because SkipSeparators would also swallow first pixel bytes
  // that happen to equal a blank or '#'.
  in.get();  // the one blank that ends the header
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
  const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  // Checked before the loop indexes the bytes; any bytes beyond the pixels are ignored.
  if (bytes.size() < 3 * count) {
    problem = path + " is cut short";
    return false;
  }
  picture.pixels.resize(count);
  for (std::size_t index = 0; index < count; ++index) {
    // Red comes first in the file, so the bytes AA 55 00 become 0xAA5500.
    picture.pixels[index] = (std::uint32_t{bytes[3 * index]} << 16) |
                            (std::uint32_t{bytes[3 * index + 1]} << 8) | bytes[3 * index + 2];
  }
  return true;
}

}  // namespace battle::e2e
