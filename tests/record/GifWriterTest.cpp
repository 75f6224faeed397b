// The GIF of any grid decodes to the window's pages: frames whose changed
// pixels use few colours or all sixteen, frames that change nothing or only
// a blank cell's colour, read back with giflib and painted over each other.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/GridRaster.h"
#include "record/GifWriter.h"

namespace battle::record {
namespace {

constexpr std::size_t kPixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;
using PagePixels = std::vector<std::uint32_t>;

// The expected side of the comparison: the grid drawn by RasteriseGrid, without going through the
// GIF.
PagePixels PixelsOf(const TextGrid& grid) {
  PagePixels pixels(kPixels);
  RasteriseGrid(grid, std::span<std::uint32_t, kPixels>(pixels.data(), kPixels));
  return pixels;
}

// The cursor and the colour are set before the text, since PrintText is given neither.
void PrintIn(TextGrid& grid, int row, int column, int colour, const std::string& text) {
  grid.MoveCursor(row, column);
  grid.SetTextColor(colour);
  grid.PrintText(text);
}

// The frames of the GIF as shown, each painted over the one before.
std::vector<PagePixels> DecodedPages(const std::string& path) {
  int error = 0;
  const std::unique_ptr<GifFileType, void (*)(GifFileType*)> gif(
      DGifOpenFileName(path.c_str(), &error), [](GifFileType* file) {
        int ignored = 0;
        if (file != nullptr) DGifCloseFile(file, &ignored);
      });
  std::vector<PagePixels> pages;
  if (gif == nullptr || DGifSlurp(gif.get()) == GIF_ERROR) {
    // ADD_FAILURE lets the function go on and return a value, which a fatal assertion cannot do
    // here. The empty list then fails the caller's size check.
    ADD_FAILURE() << "giflib cannot read " << path;
    return pages;
  }
  const ColorMapObject* colours = gif->SColorMap;
  // Starts as zeros, while every painted pixel has 0xFF in its top byte. A pixel the first frame
  // leaves out thus differs even from opaque black.
  PagePixels page(kPixels);
  for (int index = 0; index < gif->ImageCount; ++index) {
    const SavedImage& image = gif->SavedImages[index];
    GraphicsControlBlock control{};
    // For a frame without a transparent colour giflib sets TransparentColor to -1, which no value
    // from RasterBits, 0 to 255, can equal.
    DGifSavedExtensionToGCB(gif.get(), index, &control);
    const GifImageDesc& at = image.ImageDesc;
    for (int y = 0; y < at.Height; ++y) {
      for (int x = 0; x < at.Width; ++x) {
        // RasterBits holds only the frame's own rectangle, so its rows are at.Width long, while
        // the page's are kScreenWidth long. With Left 8 and Top 16, the pixel at x 2, y 1 lands in
        // row 17, column 10 of the page.
        const int value = image.RasterBits[y * at.Width + x];
        if (value == control.TransparentColor) continue;
        const GifColorType& colour = colours->Colors[value];
        page[static_cast<std::size_t>((at.Top + y) * kScreenWidth + at.Left + x)] =
            0xFF000000u | (std::uint32_t{colour.Red} << 16) | (std::uint32_t{colour.Green} << 8) |
            colour.Blue;
      }
    }
    // A copy is kept, and page goes on to the next frame, so pixels left transparent there still
    // show this one.
    pages.push_back(page);
  }
  return pages;
}

TEST(GifWriter, AnyGridDecodesToItsPages) {
  // Each step changes the grid of the frame before.
  const std::vector<std::pair<const char*, std::function<void(TextGrid&)>>> steps = {
      {"the first page, in every colour",
       [](TextGrid& grid) {
         for (int colour = 0; colour < 16; ++colour) {
           PrintIn(grid, colour + 1, 3 * colour + 1, colour, "Hero 17 #");
         }
       }},
      {"nothing", [](TextGrid& /*grid*/) {}},
      {"a blank cell's colour alone", [](TextGrid& grid) { PrintIn(grid, 20, 40, 9, " "); }},
      {"white text over black",
       [](TextGrid& grid) { PrintIn(grid, 22, 5, 15, "Enemy got hurt 45"); }},
      {"one bright cell far from the rest", [](TextGrid& grid) { PrintIn(grid, 30, 80, 13, "x"); }},
      {"text erased", [](TextGrid& grid) { PrintIn(grid, 22, 5, 15, "                 "); }},
      {"changes in all sixteen colours, none left for transparent",
       [](TextGrid& grid) {
         // Every colour moves on by five, 15 becoming 4, so all sixteen are still in use and each
         // of these cells changes colour.
         for (int colour = 0; colour < 16; ++colour) {
           PrintIn(grid, colour + 1, 3 * colour + 1, (colour + 5) % 16, "Hero 18 @");
         }
       }},
      {"a row of changes between unchanged runs",
       [](TextGrid& grid) { PrintIn(grid, 25, 1, 6, "H.P. 100 150 200 250 300 350 400 450 500"); }},
      {"the screen cleared", [](TextGrid& grid) { grid.ClearScreen(); }},
  };
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // A file from tmpfile has no lasting name, but giflib wants a path. Opening this one gives a new
  // descriptor that reads from the start, wherever the writer's position is.
  const std::string path = "/proc/self/fd/" + std::to_string(fileno(file));
  std::vector<PagePixels> expected;
  {
    GifWriter writer(file, RecordingInfo{"battle, seed 1", "battle-sim", "1.0.0", "abc1234"},
                     false);
    TextGrid grid;
    FrameFacts facts;
    for (const auto& [what, step] : steps) {
      step(grid);
      writer.Frame(grid, facts);
      facts.time_ms += 1000;
      facts.duration_ms = 1000;
      // Taken now, because the next step changes the same grid.
      expected.push_back(PixelsOf(grid));
    }
    std::string error;
    ASSERT_TRUE(writer.Finish(RecordingEnd{facts, true}, error)) << error;
  }
  // Bytes still in this stream's buffer would be missing when the file is read through its path.
  std::fflush(file);
  const std::vector<PagePixels> pages = DecodedPages(path);
  // Steps that change nothing need a frame too; without it the later pages would be held against
  // the wrong steps.
  ASSERT_EQ(pages.size(), steps.size());
  for (std::size_t frame = 0; frame < steps.size(); ++frame) {
    EXPECT_TRUE(pages[frame] == expected[frame])
        << "frame " << frame + 1 << ": " << steps[frame].first;
  }
  // Closed only after decoding, since path leads through this descriptor.
  std::fclose(file);
}

}  // namespace
}  // namespace battle::record
