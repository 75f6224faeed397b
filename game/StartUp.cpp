/*
 * Holds the starting party and writes it into slots 1 to 4 of the party table, each hero at full
 * HP and level 1.
 */
#include "game/StartUp.h"

#include <string_view>

namespace battle {

namespace {

struct RosterEntry {
  std::string_view name;
  float max_hp;
  float attack;
};

constexpr RosterEntry kRoster[] = {
    {"Tavrin", 132, 31},
    {"Yolva", 103, 20},
    {"Gruvash", 129, 35},
    {"Ruxo", 125, 32},
};

}  // namespace

void FillPartyRoster(GameState& game) {
  std::size_t slot = 1;
  for (const RosterEntry& hero : kRoster) {
    game.HeroName[slot] = hero.name;
    game.HeroMaxHp[slot] = hero.max_hp;
    game.HeroHp[slot] = hero.max_hp;
    game.HeroAttack[slot] = hero.attack;
    game.HeroXpToNext[slot] = 100;
    game.HeroLevel[slot] = 1;
    ++slot;
  }
}

void ResetToStartingParty(GameState& game) {
  // FillPartyRoster touches only the heroes' slots; this clears the rest, the BossMet flags
  // included.
  game = GameState{};
  FillPartyRoster(game);
}

}  // namespace battle
