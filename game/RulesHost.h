#pragma once

#include <concepts>

#include "game/BattleView.h"

namespace battle {

// What the rules ask of the machine they run on: random fractions, pauses,
// the start-up steps and the end of the program, no more. Every Platform
// (platform/Platform.h) is one; a tool that needs only the game's decisions
// may bring a concrete type of its own that does just this, and the rules,
// written once as templates, are compiled for it with direct calls.
template <class Machine>
concept RulesPlatform = requires(Machine& platform, const Machine& seen, int seconds) {
  { platform.RandomFraction() } -> std::same_as<double>;
  platform.Pause(seconds);
  platform.SeedRandomFromClock();
  platform.SelectScreenMode();
  platform.EndProgram();
  { seen.IsRunning() } -> std::same_as<bool>;
};

// What the rules report to: a BattleView, called through the type given, so
// that a final view's calls are direct.
template <class View>
concept RulesView = std::derived_from<View, BattleView>;

}  // namespace battle
