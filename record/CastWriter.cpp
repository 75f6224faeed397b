#include "record/CastWriter.h"

#include <array>
#include <nlohmann/json.hpp>

#include "platform/TerminalColors.h"
#include "platform/VgaPalette.h"

namespace battle::record {
namespace {

// A gap of unchanged cells this short is cheaper to write again than to
// jump over with a cursor move.
constexpr int kLongestBridge = 5;
// Cells to blank from where erasing (ECH, or EL to the end of the row) takes
// fewer characters than writing spaces.
constexpr int kShortestErase = 5;

// The terminal type the cast is made for: any RGB colour, as the terminal
// front-end sends it on such a terminal.
constexpr const char* kCastTerm = "xterm-direct";
constexpr ColorDepth kCastDepth = ColorDepth::kDirect;

// The terminal's colour number (0 to 15) of a text attribute: the terminal
// counts red, green, blue where the attribute counts blue, green, red.
int AnsiNumber(int attribute) {
  return ((attribute & 1) << 2) | (attribute & 2) | ((attribute & 4) >> 2) | (attribute & 8);
}

std::string Hex(const RgbColor& color) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "#";
  for (const std::uint8_t channel : {color.red, color.green, color.blue}) {
    text += kDigits[channel >> 4];
    text += kDigits[channel & 0x0f];
  }
  return text;
}

// How many characters codes take in a JSON string.
std::size_t JsonLength(const std::string& codes) {
  std::size_t length = 0;
  for (const char c : codes) {
    length += c == '\x1b' ? 6 : (c == '\r' || c == '\n') ? 2 : 1;
  }
  return length;
}

// A cursor sequence with its count, which 1 may leave out: "\x1b[5C".
std::string Sequence(int count, char final) {
  return "\x1b[" + (count > 1 ? std::to_string(count) : std::string()) + final;
}

bool SameLook(const TextGrid::Cell& a, const TextGrid::Cell& b) {
  if (a.IsBlank() || b.IsBlank()) return a.IsBlank() && b.IsBlank();
  return a.character == b.character && a.color == b.color;
}

// The select-graphic-rendition parameters of a packed 0xRRGGBB colour, as
// the foreground (38) or the background (48): "38;2;170;85;0". (The
// direct-colour terminfo entries write colons; semicolons are read by more
// players and terminals alike.)
std::string RgbParameters(int selector, int packed) {
  return std::to_string(selector) + ";2;" + std::to_string((packed >> 16) & 0xff) + ";" +
         std::to_string((packed >> 8) & 0xff) + ";" + std::to_string(packed & 0xff);
}

// Only printable ASCII reaches the terminal; anything else shows as '?'.
char Printable(char character) { return character >= 0x20 && character < 0x7f ? character : '?'; }

}  // namespace

std::string ThemePalette() {
  std::array<std::string, 16> by_terminal_number;
  for (int attribute = 0; attribute < 16; ++attribute) {
    by_terminal_number[static_cast<std::size_t>(AnsiNumber(attribute))] =
        Hex(kVgaPalette[static_cast<std::size_t>(attribute)]);
  }
  std::string palette;
  for (const std::string& color : by_terminal_number) {
    if (!palette.empty()) palette += ':';
    palette += color;
  }
  return palette;
}

CastWriter::CastWriter(std::FILE* stream, const RecordingInfo& info) : stream_(stream) {
  const nlohmann::json header = {
      {"version", 2},
      {"width", TextGrid::kColumns},
      {"height", TextGrid::kRows},
      {"title", info.title},
      {"env", {{"TERM", kCastTerm}}},
      {"theme",
       {{"fg", Hex(kVgaPalette[7])}, {"bg", Hex(kVgaPalette[0])}, {"palette", ThemePalette()}}},
      // Players skip the keys they do not know.
      {"program", {{"name", info.program}, {"version", info.version}, {"commit", info.commit}}},
  };
  // A file name need not be UTF-8: its odd bytes become U+FFFD.
  const std::string line =
      header.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::fwrite(line.data(), 1, line.size(), stream_);
}

void CastWriter::WriteEvent(std::int64_t time_ms, const char* kind, const std::string& data) {
  const nlohmann::json event = {static_cast<double>(time_ms) / 1000.0, kind, data};
  const std::string line =
      event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::fwrite(line.data(), 1, line.size(), stream_);
}

void CastWriter::MoveTo(int row, int column) {
  if (row == row_ && column == column_) return;
  // The shortest of the ways there, as the JSON line spells them.
  std::string best = "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  const auto consider = [&best](std::string codes) {
    if (JsonLength(codes) < JsonLength(best)) best = std::move(codes);
  };
  if (row_ != 0 && row >= row_) {
    const int rows = row - row_;
    const std::string across = column > 1 ? Sequence(column - 1, 'C') : "";
    // Carriage return first: it also ends a wait to wrap after column 80.
    // A line feed is only ever sent after one, so that a terminal that turns
    // it into CR LF draws the same.
    consider("\r" + std::string(static_cast<std::size_t>(rows), '\n') + across);
    const std::string down = rows > 0 ? Sequence(rows, 'B') : "";
    consider("\r" + down + across);
    consider(down + Sequence(column, 'G'));
    if (column_ != 0) {
      if (column == column_) consider(down);
      if (column > column_) consider(down + Sequence(column - column_, 'C'));
      if (column < column_) consider(down + Sequence(column_ - column, 'D'));
    }
  }
  codes_ += best;
  row_ = row;
  column_ = column;
}

void CastWriter::Put(const TextGrid::Cell& cell) {
  // A blank looks the same in any colour.
  if (!cell.IsBlank() && cell.color != color_) {
    codes_ += "\x1b[" + RgbParameters(38, TerminalColorOf(cell.color, kCastDepth).foreground) + "m";
    color_ = cell.color;
  }
  codes_ += Printable(cell.character);
  // Past column 80 the terminal waits to wrap: the row is known, the column
  // best not relied on.
  column_ = column_ == TextGrid::kColumns ? 0 : column_ + 1;
}

void CastWriter::Frame(const TextGrid& grid, const FrameFacts& facts) {
  codes_.clear();
  if (first_) {
    // The game's black behind every cell from here on, whatever the
    // terminal's own background: it is set once, before the page is erased,
    // and no later code resets it (erasing fills with it too). No cursor.
    codes_ = "\x1b[0;" + RgbParameters(48, TerminalColorOf(0, kCastDepth).background) +
             "m\x1b[?25l\x1b[H\x1b[2J";
    row_ = 1;
    column_ = 1;
    color_ = -1;
    shown_ = TextGrid();
  }
  for (int row = 1; row <= TextGrid::kRows; ++row) {
    int column = 1;
    while (column <= TextGrid::kColumns) {
      if (SameLook(grid.At(row, column), shown_.At(row, column))) {
        ++column;
        continue;
      }
      // Bridge a short run of unchanged cells from where the cursor stands.
      if (row == row_ && column > column_ && column_ != 0 && column - column_ <= kLongestBridge) {
        for (int bridge = column_; bridge < column; ++bridge) Put(grid.At(row, bridge));
      }
      // A run of blanks to come is erased in place rather than written.
      int blanks = 0;
      int to_blank = 0;
      while (column + blanks <= TextGrid::kColumns && grid.At(row, column + blanks).IsBlank()) {
        if (!shown_.At(row, column + blanks).IsBlank()) ++to_blank;
        ++blanks;
      }
      if (to_blank < kShortestErase) blanks = 0;
      if (column + blanks > TextGrid::kColumns && blanks > 0) {
        MoveTo(row, column);
        codes_ += "\x1b[K";
        break;
      }
      if (blanks > 0) {
        MoveTo(row, column);
        codes_ += "\x1b[" + std::to_string(blanks) + "X";
        column += blanks;
        continue;
      }
      MoveTo(row, column);
      Put(grid.At(row, column));
      ++column;
    }
  }
  shown_ = grid;
  first_ = false;
  WriteEvent(facts.time_ms, "o", codes_);
  for (const std::string& marker : facts.markers) WriteEvent(facts.time_ms, "m", marker);
}

bool CastWriter::Finish(const RecordingEnd& end, std::string& /*error*/) {
  WriteEvent(end.last.time_ms, "m", EndLabel(end));
  // A player stops at the last event: an empty output holds the last frame
  // for its pause, as the GIF's last delay does.
  if (end.last.duration_ms > 0) WriteEvent(end.last.time_ms + end.last.duration_ms, "o", "");
  return true;
}

}  // namespace battle::record
