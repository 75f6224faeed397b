/*
 * Plays one whole game as plain arithmetic, from a seed to its end, an endless state or the battle
 * limit, and returns its record. PlayFloorGame picks each opponent and runs the rounds, in which
 * the heroes act in slot order and the opponent answers, while one Floor holds the state they all
 * change. Party health, thorns and met bosses carry over from battle to battle. Every chance comes
 * from a single generator, so the number and order of draws are part of the rules: one draw added,
 * dropped or moved changes everything after it.
 */
#include "bench/StatsFloor.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/BossTable.h"
#include "platform/Twister64.h"

namespace battle::bench {
namespace {

// floor(whole(value) * times / by) for a value that is never negative.
float Part(float value, std::int64_t times, std::int64_t by) {
  // The value loses its fraction before the multiplication and the division truncates: 132 * 10 /
  // 21 gives 62.
  const std::int64_t part = static_cast<std::int64_t>(value) * times / by;
  return static_cast<float>(part);
}

// Slot 0 unused, heroes 1 to 4, the empty slot 5, the cure threshold in 6.
using Party = std::array<float, 7>;

struct Floor {
  explicit Floor(std::uint64_t seed) : twister(seed) {}

  Twister64 twister;
  Party max_hp{0, 132, 103, 129, 125, 0, 0};
  Party hp{0, 132, 103, 129, 125, 0, 0};
  Party attack{0, 31, 20, 35, 32, 0, 0};
  float level = 1;
  float xp_to_next = 100;
  std::array<bool, kBossCount + 1> met{};
  int boss = 0;  // the boss table's row, 0 for an ordinary opponent
  float enemy_hp = 0;
  float enemy_attack = 0;
  float enemy_defense = 0;
  float battle_xp = 0;
  float thorns_turns = 0;
  float thorns_percent = 0;
  std::int64_t seconds = 0;

  // The top 24 bits over 2^24 give a value from 0 up to but not including 1, so Roll(100) yields 0
  // to 99.
  double Draw() { return static_cast<double>(twister() >> 40) * (1.0 / 16777216.0); }
  // floor(r * n) of a fresh draw; the product is exact and never negative.
  float Roll(double n) { return static_cast<float>(static_cast<std::int64_t>(Draw() * n)); }

  // A weapon blow, a hero's or the opponent's, against the opponent's defense.
  float Blow(float blow_attack) {
    const double factor = Draw();
    // With attack 31 and a factor of 0.5 this is 7 + 23 = 30. A roll of 96 to 99 doubles it before
    // the defense comes off, and a blow takes at least 1.
    auto damage = static_cast<std::int64_t>(blow_attack * factor / 2) +
                  3 * static_cast<std::int64_t>(blow_attack) / 4;
    if (Roll(100) > 95) damage *= 2;
    damage -= static_cast<std::int64_t>(enemy_defense);
    return static_cast<float>(damage < 1 ? 1 : damage);
  }

  void MakeOrdinaryOpponent() {
    const double whole_level = level;
    boss = 0;
    enemy_hp = static_cast<float>(whole_level * 8 + Roll(whole_level * 8));
    enemy_attack = static_cast<float>(whole_level * 3 + Roll(whole_level * 3));
    enemy_defense = Roll(whole_level * 2);
  }

  void HeroTurn(std::size_t acting) {
    // Slot 6 competes as if it were a hero: only one with less health than this threshold can
    // displace it, so cure staying 6 means nobody is weak. On a tie the lower slot stays, while
    // revive ends as the last fallen slot.
    hp[6] = Part(max_hp[1], 10, 21);
    std::size_t cure = 6;
    std::size_t revive = 0;
    for (std::size_t k = 1; k <= 5; ++k) {
      if (!(max_hp[k] > 0)) continue;
      if (hp[k] < hp[cure]) cure = k;
      if (hp[k] < 1) revive = k;
    }
    // Drawn even when a revival makes it irrelevant, which keeps the stream in step.
    const float roll = Roll(100);
    const bool weak = cure != 6;
    if (roll < 50 && revive == 0 && weak) {
      hp[cure] = hp[cure] + Part(max_hp[1], 1, 2);
      if (hp[cure] > max_hp[cure]) hp[cure] = max_hp[cure];
      ++seconds;
    }
    if (revive != 0) {
      hp[revive] = Part(max_hp[revive], 1, 10);
      return;
    }
    // The cure above has already used up this turn.
    if (roll < 50 && weak) return;
    const float damage = Blow(attack[acting]);
    enemy_hp = enemy_hp - damage;
    ++seconds;
    if (thorns_turns > 0) {
      const std::int64_t sent =
          static_cast<std::int64_t>(damage) * static_cast<std::int64_t>(thorns_percent) / 100;
      hp[acting] = hp[acting] - static_cast<float>(sent < 1 ? 1 : sent);
      ++seconds;
    }
  }

  float SpellAmount(const BossMove& move, std::size_t slot) {
    switch (move.rule) {
      case AmountRule::kFixed:
        return move.base;
      case AmountRule::kAllButOne:
        return hp[slot] - 1;
      case AmountRule::kFromBossAttack:
        return Roll(enemy_attack / 2.0) + Part(enemy_attack, 2, 5);
      case AmountRule::kRandom:
        break;
    }
    return Roll(move.spread) + move.base;
  }

  void OpponentTurn() {
    if (!(hp[1] > 0 || hp[2] > 0 || hp[3] > 0 || hp[4] > 0 || hp[5] > 0)) {
      if (thorns_turns > 0) thorns_turns = thorns_turns - 1;
      return;
    }
    std::size_t target = 0;
    // Ends only because the check above found someone standing. Slot 5 has no health, so drawing
    // it costs another draw.
    do {
      target = static_cast<std::size_t>(Roll(5)) + 1;
    } while (!(hp[target] > 0));
    // An ordinary opponent ignores this number, but the draw must still happen.
    const int action = static_cast<int>(Roll(100));
    const auto plain_attack = [&] {
      hp[target] = hp[target] - Blow(enemy_attack);
      ++seconds;
    };
    if (boss == 0) plain_attack();
    // Counted down before a boss moves, so thorns cast this turn keep their full 5.
    if (thorns_turns > 0) thorns_turns = thorns_turns - 1;
    if (boss == 0) return;
    for (const BossMove& move : kBossTable[static_cast<std::size_t>(boss) - 1].moves) {
      if (action < move.roll_from || action > move.roll_to) continue;
      switch (move.kind) {
        case MoveKind::kDrawnHero:
          hp[target] = hp[target] - SpellAmount(move, target);
          ++seconds;
          break;
        case MoveKind::kEveryLivingHero:
          for (std::size_t k = 1; k <= 5; ++k) {
            if (!(hp[k] > 0)) continue;
            hp[k] = hp[k] - SpellAmount(move, k);
            ++seconds;
          }
          break;
        case MoveKind::kPlainAttack:
          plain_attack();
          break;
        case MoveKind::kThorns:
          thorns_turns = 5;
          thorns_percent = SpellAmount(move, 0);
          ++seconds;
          break;
      }
      return;
    }
  }

  void FallenToZero() {
    for (std::size_t k = 1; k <= 5; ++k) {
      if (hp[k] < 1) hp[k] = 0;
    }
  }

  // The pause, the experience and at most one level.
  void Finish() {
    ++seconds;
    xp_to_next = xp_to_next - battle_xp;
    // Experience beyond the level's need is dropped, since the count restarts at level * 100. A
    // level also restores every hero, the fallen included.
    if (xp_to_next >= 1) return;
    level = level + 1;
    for (std::size_t k = 1; k <= 5; ++k) {
      max_hp[k] = max_hp[k] + Part(max_hp[k], 1, 8);
      hp[k] = max_hp[k];
      attack[k] = attack[k] + Part(attack[k], 1, 11);
    }
    xp_to_next = level * 100;
  }
};

}  // namespace

play::GameOutcome PlayFloorGame(std::uint64_t seed, std::int64_t max_battles) {
  Floor g(seed);
  play::GameOutcome record;
  while (record.battles < max_battles) {
    // The opponent.
    g.boss = 0;
    if (g.Roll(120) < 95) {
      g.MakeOrdinaryOpponent();
      g.enemy_hp = g.enemy_hp + g.level * 4;
    } else {
      // The search goes on after a match: the last row that qualifies is fought, and the earlier
      // ones that qualified count as met too. Stopping at the first would change both.
      for (std::size_t row = 1; row <= kBossCount; ++row) {
        const BossRow& boss = kBossTable[row - 1];
        if (g.level > boss.above_level && !g.met[row]) {
          g.boss = static_cast<int>(row);
          g.enemy_hp = boss.max_hp;
          g.enemy_attack = boss.attack;
          g.enemy_defense = boss.defense;
          g.met[row] = true;
        }
      }
      if (g.boss == 0) g.MakeOrdinaryOpponent();
    }
    // Taken before the first blow, so the experience is the opponent's full starting health.
    g.battle_xp = g.enemy_hp;
    const auto row = static_cast<std::size_t>(g.boss);
    if (row != 0 && !record.fought[row - 1]) {
      record.fought[row - 1] = true;
      record.met_level[row - 1] = static_cast<int>(g.level);
    }
    ++record.battles;

    // The rounds.
    bool over = false;
    while (!over) {
      for (std::size_t k = 1; k <= 4; ++k) {
        if (g.max_hp[k] > 9999) g.max_hp[k] = g.hp[k] = 9999;
        if (g.attack[k] > 9999) g.attack[k] = 9999;
        if (g.hp[k] > g.max_hp[k]) g.hp[k] = g.max_hp[k];
      }
      g.FallenToZero();
      if (g.hp[1] + g.hp[2] + g.hp[3] + g.hp[4] < 1) {
        if (g.level >= 40) {
          // The end: the closing prompt, no pause.
          record.ended = true;
          record.seconds = g.seconds;
          record.final_level = static_cast<int>(g.level);
          return record;
        }
        ++record.defeats_below_final_level;
        // A defeat earns experience as well. Without a new level the party stays down, and the
        // next battles are lost at once until one brings it.
        g.Finish();
        break;
      }
      for (std::size_t k = 1; k <= 5 && !over; ++k) {
        g.FallenToZero();
        if (g.max_hp[k] > 0 && g.hp[k] > 0) g.HeroTurn(k);
        over = g.enemy_hp < 1;
      }
      if (over) {
        if (row != 0) record.beaten[row - 1] = true;
        g.Finish();
        break;
      }
      g.OpponentTurn();
    }

    const bool all_met = g.met[1] && g.met[2] && g.met[3] && g.met[4] && g.met[5] && g.met[6] &&
                         g.met[7] && g.met[8];
    // With these rows met, only ordinary opponents can come.
    if (all_met && !(g.thorns_turns > 0) &&
        (g.hp[1] > 0 || g.hp[2] > 0 || g.hp[3] > 0 || g.hp[4] > 0)) {
      record.endless = true;
      break;
    }
  }
  record.seconds = g.seconds;
  record.final_level = static_cast<int>(g.level);
  return record;
}

}  // namespace battle::bench
