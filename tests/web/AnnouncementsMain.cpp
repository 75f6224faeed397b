// web-announcements SEED PAUSES: prints, frame by frame, the action lines the
// web page's live region announces for the game of SEED, as "frame N: line",
// over its first PAUSES pauses and the closing prompt if the game ends
// before. The same game runs on the headless platform, with the page's
// SpokenView between the game and the battle screen.

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/BattleCycle.h"
#include "game/GameState.h"
#include "game/StartUp.h"
#include "platform/HeadlessPlatform.h"
#include "platform/WholeNumber.h"
#include "screen/BattleScreen.h"
#include "screen/SpokenView.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: web-announcements SEED PAUSES\n");
    return 2;
  }
  const auto seed = battle::ParseWholeNumber(argv[1], 0, std::numeric_limits<std::uint64_t>::max());
  const auto pauses =
      battle::ParseWholeNumber(argv[2], 1, std::numeric_limits<std::int32_t>::max());
  if (!seed || !pauses) {
    std::fprintf(stderr, "web-announcements: SEED and PAUSES must be whole numbers\n");
    return 2;
  }
  battle::HeadlessPlatform platform(std::make_unique<battle::SeededRandom>(*seed));
  battle::BattleScreen screen(platform);
  battle::SpokenView spoken(screen, platform.Grid());
  std::int64_t frame = 0;
  platform.SetFrameObserver([&](battle::HeadlessPlatform::FrameKind kind) {
    ++frame;
    std::vector<std::string> lines = spoken.TakeLinesShown();
    if (kind == battle::HeadlessPlatform::FrameKind::kEnd) {
      lines.push_back(battle::TextOnRow(platform.Grid(), battle::TextGrid::kRows, 1,
                                        battle::TextGrid::kColumns));
    }
    for (const std::string& line : lines) {
      std::printf("frame %lld: %s\n", static_cast<long long>(frame), line.c_str());
    }
    if (frame >= static_cast<std::int64_t>(*pauses)) platform.Stop();
  });
  battle::GameState game;
  battle::StartUp(game, platform);
  battle::RunBattleCycle(game, platform, spoken);
  return 0;
}
