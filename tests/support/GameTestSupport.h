#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/GameState.h"
#include "game/StartUp.h"
#include "platform/HeadlessPlatform.h"
#include "platform/RandomSource.h"
#include "platform/TextGrid.h"
#include "screen/BattleScreen.h"
#include "screen/OpponentNames.h"

namespace battle::test {

// The smallest multiple of 2^-24 that is not below n / d, so that
// floor(Fraction(n, d) * d) == n: the random fraction that makes a roll of
// floor(r * d) come out as n.
inline double Fraction(std::int64_t n, std::int64_t d) {
  constexpr std::int64_t kUnits = std::int64_t{1} << 24;
  // Rounded up in whole units, then scaled.
  const std::int64_t units = (n * kUnits + d - 1) / d;
  return static_cast<double>(units) * kFractionUnit;
}

// The largest fraction a platform hands out: floor(kTopFraction * a) == a - 1.
inline constexpr double kTopFraction = 1.0 - kFractionUnit;

// Each boss as it stands in the boss table, in table order.
struct BossStats {
  const char* name;
  float above_level;
  float max_hp;
  float attack;
  float defense;
};
inline constexpr BossStats kBosses[GameState::kBosses] = {
    {"Sorceress Yolva", 4, 720, 20, 10},
    {"Andariel", 9, 1320, 190, 20},
    {"Duriel", 14, 1635, 650, 45},
    {"Mephisto", 19, 2104, 700, 55},
    {"Diablo", 24, 2057, 1025, 110},
    {"Baal", 29, 2157, 2100, 250},
    {"Sorceress Yolva 2", 34, 720, 120, 610},
    {"Prime Evils", 39, 6318, 3825, 600},
};

inline const BossStats& BossNamed(std::string_view name) {
  for (const BossStats& boss : kBosses) {
    if (name == boss.name) return boss;
  }
  ADD_FAILURE() << "no boss named " << name;
  return kBosses[0];
}

// The opponent the screen shows as name.
inline Opponent OpponentNamed(std::string_view name) {
  for (std::size_t row = 0; row < kOpponentNames.size(); ++row) {
    if (kOpponentNames[row] == name) return static_cast<Opponent>(row);
  }
  ADD_FAILURE() << "no opponent named " << name;
  return Opponent::kEnemy;
}

// A game with the starting party and a headless platform whose random source
// hands out exactly the fractions a test scripts.
class GameTest : public ::testing::Test {
 protected:
  GameTest() {
    FillPartyRoster(game);
    Script({});
  }

  // Replaces the platform (and its screen) with one that draws `fractions`.
  void Script(std::vector<double> fractions) {
    screen_.reset();
    platform_ =
        std::make_unique<HeadlessPlatform>(std::make_unique<ScriptedRandom>(std::move(fractions)));
    screen_ = std::make_unique<BattleScreen>(*platform_);
  }

  HeadlessPlatform& platform() { return *platform_; }
  BattleScreen& screen() { return *screen_; }
  const TextGrid& grid() const { return platform_->Grid(); }

  // Every grid taken at a pause, in order, once RecordFrames has been called.
  void RecordFrames() {
    platform_->SetFrameObserver(
        [this](HeadlessPlatform::FrameKind) { frames.push_back(platform_->Grid()); });
  }

  void MakeOpponent(std::string_view name, float hp, float attack, float defense,
                    float boss_fight) {
    game.EnemyName = OpponentNamed(name);
    game.EnemyMaxHp = hp;
    game.EnemyHp = hp;
    game.EnemyAttack = attack;
    game.EnemyDefense = defense;
    game.BossFight = boss_fight;
  }
  void MakeBoss(std::string_view name) {
    const BossStats& boss = BossNamed(name);
    MakeOpponent(boss.name, boss.max_hp, boss.attack, boss.defense, 1);
  }

  // Writes a marker so that a later erase can be seen.
  void Mark(int row, int column, std::string_view text) {
    platform_->MoveCursor(row, column);
    platform_->PrintText(text);
  }

  // All draws consumed, none asked for beyond the script.
  void ExpectDraws(std::int64_t count) {
    EXPECT_EQ(platform_->RandomDraws(), count);
    EXPECT_FALSE(platform_->RanOutOfRandomNumbers());
  }

  GameState game;
  std::vector<TextGrid> frames;

 private:
  std::unique_ptr<HeadlessPlatform> platform_;
  std::unique_ptr<BattleScreen> screen_;
};

template <typename Param>
class GameTestWithParam : public GameTest, public ::testing::WithParamInterface<Param> {};

// `length` characters of a grid row from `column` on.
inline std::string TextAt(const TextGrid& grid, int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length && c <= TextGrid::kColumns; ++c) {
    text += grid.At(row, c).character;
  }
  return text;
}

// A whole row, without the blanks at its end.
inline std::string Row(const TextGrid& grid, int row) {
  std::string text = TextAt(grid, row, 1, TextGrid::kColumns);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

inline int ColorAt(const TextGrid& grid, int row, int column) { return grid.At(row, column).color; }

// A whole number of zero or more as the game shows it: a blank, the digits
// and the blank that follows every number.
inline std::string Amount(float value) {
  return " " + std::to_string(static_cast<long long>(value)) + " ";
}

// The amount shown in hero `slot`'s effect column, as drawn (six cells).
inline std::string EffectText(const TextGrid& grid, int slot) {
  return TextAt(grid, slot * 4 + 1, 40, 6);
}

}  // namespace battle::test
