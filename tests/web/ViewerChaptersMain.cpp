// web-viewer-chapters SEED: what the viewer of the game of SEED knows, as the
// web page's seek bar should mark it: "total N", then one "FRAME TITLE" line
// per chapter, in order.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/RandomSource.h"
#include "platform/WholeNumber.h"
#include "viewer/ViewerFilm.h"

int main(int argc, char** argv) {
  const auto seed = argc == 2 ? battle::ParseWholeNumber(argv[1], 0, UINT64_MAX) : std::nullopt;
  if (!seed) {
    std::fputs("usage: web-viewer-chapters SEED\n", stderr);
    return 2;
  }
  const battle::viewer::ViewerFilm film =
      battle::viewer::ViewerFilm::Record(std::make_unique<battle::SeededRandom>(*seed), 100'000);
  std::printf("total %lld\n", static_cast<long long>(film.Frames()));
  for (const battle::viewer::Chapter& chapter : film.Play().chapters) {
    std::printf("%lld %s\n", static_cast<long long>(chapter.frame),
                battle::viewer::MomentTitle(chapter, film.Play().ended).c_str());
  }
  return 0;
}
