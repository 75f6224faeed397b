// render-page-images DIR: writes the web page's pictures into DIR, drawn
// from the game's own font and palette: its icon (platform/Icon.h) as
// icon-32.png, icon-192.png and icon-512.png, and start-frame.png, the first
// frame of the game of seed 7 as the page shows it (640 x 480), for a shared
// link's preview. PNG files without a time stamp; an existing one is
// replaced, as any file a build makes.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/PngFile.h"
#include "platform/GridRaster.h"
#include "platform/Icon.h"
#include "platform/RandomSource.h"
#include "viewer/ViewerFilm.h"

namespace {

constexpr std::uint64_t kPreviewSeed = 7;
constexpr int kPageIconSizes[] = {32, 192, 512};

bool Write(const std::filesystem::path& folder, const std::string& name,
           const std::vector<std::uint32_t>& image, int width, int height) {
  const std::string path = (folder / name).string();
  if (battle::data::WritePng(image, width, height, path.c_str())) return true;
  std::fprintf(stderr, "render-page-images: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: render-page-images DIR\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  for (const int size : kPageIconSizes) {
    if (!Write(folder, "icon-" + std::to_string(size) + ".png", battle::DrawIcon(size), size,
               size)) {
      return 1;
    }
  }
  const battle::viewer::ViewerFilm film =
      battle::viewer::ViewerFilm::Record(std::make_unique<battle::SeededRandom>(kPreviewSeed), 1);
  std::vector<std::uint32_t> page(static_cast<std::size_t>(battle::kScreenWidth) *
                                  battle::kScreenHeight);
  battle::RasterisePage(film.PageAt(1),
                        std::span<std::uint32_t, battle::kScreenWidth * battle::kScreenHeight>(
                            page.data(), page.size()));
  return Write(folder, "start-frame.png", page, battle::kScreenWidth, battle::kScreenHeight) ? 0
                                                                                             : 1;
}
