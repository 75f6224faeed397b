#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/BattleCycle.h"
#include "game/GameState.h"
#include "game/StartUp.h"
#include "platform/HeadlessPlatform.h"
#include "platform/RandomSource.h"
#include "screen/BattleScreen.h"
#include "screen/SpokenView.h"

namespace battle {
namespace {

using Lines = std::vector<std::string>;

// The battle screen on a headless platform, with the view in front of it.
class SpokenViewTest : public ::testing::Test {
 protected:
  SpokenViewTest() {
    FillPartyRoster(game);
    game.CureTarget = 2;
  }

  // What the view tells when the screen is shown now.
  Lines Told() { return view.TakeLinesShown(); }

  GameState game;
  HeadlessPlatform platform{std::make_unique<SeededRandom>(1)};
  BattleScreen screen{platform};
  SpokenView view{screen, platform.Grid()};
};

TEST_F(SpokenViewTest, TellsEachActionOnce) {
  // Panels and HP are no action.
  view.BattleBegins(game);
  view.RoundBegins(game);
  view.PartySlotComes(game);
  view.HeroTurnBegins(game);
  EXPECT_EQ(Told(), Lines{});

  view.HeroCured(game, 2, 30);
  EXPECT_EQ(Told(), Lines{"CURE"});
  view.HeroActionChosen(game);
  view.HeroStrikes(game, 1, 44, true);
  EXPECT_EQ(Told(), (Lines{"CRITICAL!!!", "Enemy got hurt 44"}));

  // The next hero's critical blow writes the same lines in the same places:
  // told again, as it is a new blow.
  view.HeroTurnBegins(game);
  view.HeroActionChosen(game);
  view.HeroStrikes(game, 2, 44, true);
  EXPECT_EQ(Told(), (Lines{"CRITICAL!!!", "Enemy got hurt 44"}));
  view.HeroTurnBegins(game);
  view.HeroRevived(game, 3);
  view.HeroActionChosen(game);
  view.HeroStrikes(game, 1, 7, false);
  EXPECT_EQ(Told(), (Lines{"LIFE", "Enemy got hurt 7"}));
  // Lines never shown are not told; one written twice before it is shown is
  // told once.
  view.HeroTurnBegins(game);
  view.HeroRevived(game, 3);
  view.HeroActionChosen(game);
  view.HeroTurnBegins(game);
  EXPECT_EQ(Told(), Lines{});
  view.HeroCured(game, 2, 30);
  view.HeroCured(game, 3, 30);
  EXPECT_EQ(Told(), Lines{"CURE"});
  view.ThornsReflected(game, 1, 3);
  view.ThornsReflectionEnds(game, 1);
  EXPECT_EQ(Told(), Lines{});

  // The opponent: a plain blow only shows an amount beside the hero.
  view.OpponentTurnBegins(game);
  view.OpponentStrikes(game, 1, 12, false);
  EXPECT_EQ(Told(), Lines{});
  view.OpponentStrikes(game, 1, 24, true);
  EXPECT_EQ(Told(), Lines{"CRITICAL!!!"});
  view.OpponentTurnBegins(game);
  view.SpellStrikes(game, "Fire Nova", 3, 80);
  EXPECT_EQ(Told(), Lines{"Fire Nova"});
  // The same spell striking the next hero in the same turn is the same
  // action; cast again in the next turn, it is a new one.
  view.SpellStrikes(game, "Fire Nova", 4, 80);
  EXPECT_EQ(Told(), Lines{});
  view.OpponentStrikes(game, 4, 24, true);
  EXPECT_EQ(Told(), Lines{"CRITICAL!!!"});
  view.OpponentTurnBegins(game);
  view.SpellStrikes(game, "Fire Nova", 3, 80);
  EXPECT_EQ(Told(), Lines{"Fire Nova"});
  view.OpponentTurnBegins(game);
  view.ThornsCast(game, "Thorns");
  EXPECT_EQ(Told(), Lines{"Thorns"});

  view.BattleWon(game);
  EXPECT_EQ(Told(), Lines{"You WIN!!!!!!!!!!!1!"});
  view.BattleEnds(game);
  view.BattleLost(game);
  EXPECT_EQ(Told(), Lines{"You died, you lose!"});
}

// A whole game through the view draws every frame as the battle screen alone
// does, and tells lines on many of them.
TEST(SpokenView, LeavesTheGameAndItsScreenAsTheyAre) {
  struct Frame {
    std::string cells;
    Lines told;
  };
  const auto play = [](bool spoken) {
    constexpr std::uint64_t kSeed = 7;
    constexpr std::size_t kFramesChecked = 3000;
    HeadlessPlatform platform(std::make_unique<SeededRandom>(kSeed));
    std::vector<Frame> frames;
    GameState game;
    BattleScreen screen(platform);
    SpokenView view(screen, platform.Grid());
    platform.SetFrameObserver([&](HeadlessPlatform::FrameKind /*kind*/) {
      Frame frame{{}, view.TakeLinesShown()};
      for (int row = 1; row <= TextGrid::kRows; ++row) {
        for (int column = 1; column <= TextGrid::kColumns; ++column) {
          frame.cells += platform.Grid().At(row, column).character;
          frame.cells += static_cast<char>('a' + platform.Grid().At(row, column).color);
        }
      }
      frames.push_back(std::move(frame));
      if (frames.size() >= kFramesChecked) platform.Stop();
    });
    StartUp(game, platform);
    if (spoken) {
      RunBattleCycle(game, platform, view);
    } else {
      RunBattleCycle(game, platform, screen);
    }
    return frames;
  };
  const std::vector<Frame> alone = play(false);
  const std::vector<Frame> spoken = play(true);
  ASSERT_EQ(spoken.size(), alone.size());
  std::size_t lines_told = 0;
  for (std::size_t i = 0; i < spoken.size(); ++i) {
    ASSERT_EQ(spoken[i].cells, alone[i].cells) << "frame " << i + 1;
    for (const std::string& line : spoken[i].told) {
      std::string text;
      for (std::size_t at = 0; at < spoken[i].cells.size(); at += 2) text += spoken[i].cells[at];
      EXPECT_NE(text.find(line), std::string::npos) << "frame " << i + 1 << ": " << line;
      ++lines_told;
    }
  }
  EXPECT_GT(lines_told, spoken.size() / 4);
}

}  // namespace
}  // namespace battle
