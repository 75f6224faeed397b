// web-announcements SEED PAUSES: prints, frame by frame, the action lines the
// web page's live region announces for the game of SEED, as "frame N: line",
// over its first PAUSES pauses and the closing prompt if the game ends
// before.

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "game/BattleCycle.h"
#include "game/GameState.h"
#include "game/StartUp.h"
#include "platform/HeadlessPlatform.h"
#include "platform/web/ActionLines.h"
#include "platform/web/WebOptions.h"
#include "screen/BattleScreen.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: web-announcements SEED PAUSES\n");
    return 2;
  }
  const auto seed = battle::ReadWholeNumber(argv[1], 0, std::numeric_limits<std::uint64_t>::max());
  const auto pauses = battle::ReadWholeNumber(argv[2], 1, std::numeric_limits<std::int32_t>::max());
  if (!seed || !pauses) {
    std::fprintf(stderr, "web-announcements: SEED and PAUSES must be whole numbers\n");
    return 2;
  }
  battle::HeadlessPlatform platform(std::make_unique<battle::SeededRandom>(*seed));
  battle::ActionLines lines;
  std::int64_t frame = 0;
  std::int64_t draws_shown = 0;
  platform.SetFrameObserver([&](battle::HeadlessPlatform::FrameKind /*kind*/) {
    ++frame;
    const bool new_turn = platform.RandomDraws() != draws_shown;
    draws_shown = platform.RandomDraws();
    for (const std::string& line : lines.NewLines(platform.Grid(), new_turn)) {
      std::printf("frame %lld: %s\n", static_cast<long long>(frame), line.c_str());
    }
    if (frame >= static_cast<std::int64_t>(*pauses)) platform.Stop();
  });
  battle::GameState game;
  battle::BattleScreen screen(platform);
  battle::StartUp(game, platform);
  battle::RunBattleCycle(game, platform, screen);
  return 0;
}
