// battle: the game in its window, or in the terminal when no display can be
// opened but stdin and stdout are a terminal. It takes no arguments and
// ignores any given.

#include <unistd.h>

#include <iostream>
#include <string>

#include "app/StandardDescriptors.h"
#include "game/BattleCycle.h"
#include "game/GameState.h"
#include "game/StartUp.h"
#include "screen/BattleScreen.h"
#if BATTLE_HAS_TERMINAL
#include "platform/terminal/TerminalPlatform.h"
#endif
#if BATTLE_HAS_WINDOW
#include "platform/window/WindowPlatform.h"
#endif

namespace {

// Once the game is over: the seed it played, so that it can be watched again.
void SayHowToReplay(const battle::Platform& platform) {
  if (const auto seed = platform.ClockSeedUsed()) {
    std::cerr << "battle: this game was seed " << *seed
              << "; replay it with: battle-sim --window --seed " << *seed << '\n';
  }
}

// The game on the terminal; returns the exit status.
int PlayInTerminal(const std::string& window_error) {
#if BATTLE_HAS_TERMINAL
  std::string error;
  auto terminal = battle::TerminalPlatform::Open(battle::LiveOptions{}, error);
  if (!terminal) {
    std::cerr << "battle: cannot open the game window: " << window_error
              << "; nor play in this terminal: " << error << '\n';
    return 1;
  }
  battle::GameState game;
  battle::BattleScreen screen(*terminal);
  battle::StartUp(game, *terminal);
  battle::RunBattleCycle(game, *terminal, screen);
  SayHowToReplay(*terminal);
  return terminal->ExitStatus();
#else
  std::cerr << "battle: cannot open the game window: " << window_error
            << "; and this build cannot play in a terminal\n";
  return 1;
#endif
}

}  // namespace

int main() {
  battle::OpenMissingStandardDescriptors();
#if BATTLE_HAS_WINDOW
  std::string error;
  auto window = battle::WindowPlatform::Open(battle::LiveOptions{}, error);
  if (!window) {
    if (isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0) return PlayInTerminal(error);
    // Both ways to show the game are closed: say why for each.
    std::cerr << "battle: cannot open the game window: " << error
              << "; nor play in a terminal: stdin and stdout are not both a terminal\n";
    return 1;
  }
  battle::GameState game;
  battle::BattleScreen screen(*window);
  battle::StartUp(game, *window);
  battle::RunBattleCycle(game, *window, screen);
  SayHowToReplay(*window);
  return 0;
#else
  return PlayInTerminal("this build has no window");
#endif
}
