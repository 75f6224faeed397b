// render-icon DIR: writes the game's icon, as the window shows it
// (platform/Icon.h), in every size it is installed in, as the hicolor theme
// lays them out: DIR/16x16/apps/battle.png and so on, PNG files without a
// time stamp.

#include <cstdio>
#include <filesystem>
#include <string>

#include "data/PngFile.h"
#include "platform/Icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: render-icon DIR\n", stderr);
    return 2;
  }
  for (const int size : battle::kIconSizes) {
    std::string side = std::to_string(size);
    side += "x" + side;
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / side / "apps";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = (folder / "battle.png").string();
    if (error || !battle::data::WritePng(battle::DrawIcon(size), size, size, path.c_str())) {
      std::fprintf(stderr, "render-icon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
