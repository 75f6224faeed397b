// Drives a TextGrid with arbitrary sequences of the screen operations and
// checks it against a small model of the printing rules kept here: rows 1 to 29 as a list of lines
// that scrolls by dropping its first line, and row 30 apart, untouched by scrolling. After every
// operation the cursor must be on the grid and where the model has it, and row 30 may change only
// when text is printed on it or the screen is cleared; at the end every cell must match the model's
// and hold an attribute 0 to 15.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "platform/TextGrid.h"

namespace {

using battle::TextGrid;

constexpr int kColumns = 80;
constexpr int kRegionRows = 29;
constexpr std::array<int, 5> kZoneStarts = {1, 15, 29, 43, 57};

struct ModelCell {
  char character = ' ';
  int color = 0;
  bool operator==(const ModelCell&) const = default;
};
using ModelLine = std::array<ModelCell, kColumns>;

class ScreenModel {
 public:
  ScreenModel() { Clear(); }

  void Clear() {
    region_.assign(kRegionRows, ModelLine{});
    bottom_ = ModelLine{};
    row_ = 1;
    column_ = 1;
  }
  void SetColor(int color) { color_ = color; }
  void Move(int row, int column) {
    row_ = row;
    column_ = column;
  }
  void Print(const std::string& text) {
    const int room = kColumns - column_ + 1;
    if (column_ > 1 && static_cast<int>(text.size()) > room) NewLine();
    for (const char character : text) {
      LineAt(row_)[static_cast<std::size_t>(column_ - 1)] = {character, color_};
      if (column_ < kColumns) {
        ++column_;
      } else {
        NewLine();
      }
    }
  }
  void NewLine() {
    column_ = 1;
    if (row_ == kRegionRows) {
      // Below the last row of the region: everything in it moves up one row.
      region_.pop_front();
      region_.emplace_back();
    } else if (row_ < kRegionRows) {
      ++row_;
    }
  }
  void NextZone() {
    int next = kColumns + 1;
    for (const int start : kZoneStarts) {
      if (start > column_) {
        next = start;
        break;
      }
    }
    Print(std::string(static_cast<std::size_t>(next - column_), ' '));
  }

  const ModelLine& LineAt(int row) const {
    if (row > kRegionRows) return bottom_;
    return region_[static_cast<std::size_t>(row - 1)];
  }
  ModelLine& LineAt(int row) {
    if (row > kRegionRows) return bottom_;
    return region_[static_cast<std::size_t>(row - 1)];
  }
  int Row() const { return row_; }
  int Column() const { return column_; }

 private:
  std::deque<ModelLine> region_;
  ModelLine bottom_{};
  int row_ = 1;
  int column_ = 1;
  int color_ = 15;
};

[[noreturn]] void Fail(const char* what, int step, int row, int column) {
  std::fprintf(stderr, "step %d: %s (row %d, column %d)\n", step, what, row, column);
  std::abort();
}

ModelLine GridLine(const TextGrid& grid, int row) {
  ModelLine line{};
  for (int column = 1; column <= kColumns; ++column) {
    const TextGrid::Cell& cell = grid.At(row, column);
    line[static_cast<std::size_t>(column - 1)] = {cell.character, cell.color};
  }
  return line;
}

void CheckCursor(const TextGrid& grid, const ScreenModel& model, int step) {
  const int row = grid.CursorRow();
  const int column = grid.CursorColumn();
  if (row < 1 || row > TextGrid::kRows || column < 1 || column > TextGrid::kColumns) {
    Fail("cursor left the grid", step, row, column);
  }
  if (row != model.Row() || column != model.Column()) {
    Fail("cursor differs from the model's", step, row, column);
  }
}

void CheckCells(const TextGrid& grid, const ScreenModel& model, int step) {
  for (int row = 1; row <= TextGrid::kRows; ++row) {
    for (int column = 1; column <= TextGrid::kColumns; ++column) {
      if (grid.At(row, column).color > 15) {
        Fail("cell colour is not an attribute", step, row, column);
      }
    }
    if (GridLine(grid, row) != model.LineAt(row)) {
      Fail("row differs from the model's", step, row, 0);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  TextGrid grid;
  ScreenModel model;
  ModelLine row30 = GridLine(grid, TextGrid::kRows);

  int last_step = 0;
  for (int step = 1; input.remaining_bytes() > 0; ++step) {
    // Only printing on row 30 itself, or clearing, may change it.
    bool may_change_row30 = grid.CursorRow() == TextGrid::kRows;
    switch (input.ConsumeIntegralInRange(0, 7)) {
      case 0: {
        const int row = input.ConsumeIntegralInRange(1, TextGrid::kRows);
        const int column = input.ConsumeIntegralInRange(1, TextGrid::kColumns);
        grid.MoveCursor(row, column);
        model.Move(row, column);
        break;
      }
      case 1: {
        // Positions off the grid are brought onto it.
        const int row = input.ConsumeIntegral<int>();
        const int column = input.ConsumeIntegral<int>();
        grid.MoveCursor(row, column);
        model.Move(std::clamp(row, 1, TextGrid::kRows), std::clamp(column, 1, kColumns));
        break;
      }
      case 2:
      case 3: {
        // Any bytes, any length: a length byte or two, then the text.
        const auto length = input.ConsumeIntegralInRange<std::size_t>(0, 400);
        const std::string text = input.ConsumeBytesAsString(length);
        grid.PrintText(text);
        model.Print(text);
        break;
      }
      case 4:
        grid.EndLine();
        model.NewLine();
        break;
      case 5:
        grid.NextPrintZone();
        model.NextZone();
        break;
      case 6:
        grid.ClearScreen();
        model.Clear();
        may_change_row30 = true;
        break;
      case 7: {
        const int attribute = input.ConsumeIntegralInRange(0, 15);
        grid.SetTextColor(attribute);
        model.SetColor(attribute);
        if (grid.TextColor() != attribute) Fail("text colour not taken", step, 0, attribute);
        break;
      }
    }
    const ModelLine now30 = GridLine(grid, TextGrid::kRows);
    if (!may_change_row30 && now30 != row30) {
      Fail("row 30 changed while nothing was printed on it", step, TextGrid::kRows, 0);
    }
    row30 = now30;
    CheckCursor(grid, model, step);
    last_step = step;
  }
  CheckCells(grid, model, last_step);
  return 0;
}
