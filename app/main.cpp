// battle: the game in its window, or in the terminal when no display can be
// opened but stdin and stdout are a terminal. It takes no arguments and
// ignores any given.

#include <unistd.h>

#include <iostream>
#include <string>

#include "game/BattleCycle.h"
#include "game/GameState.h"
#include "game/StartUp.h"
#include "platform/TerminalPlatform.h"
#include "platform/WindowPlatform.h"

namespace {

// The game on the terminal; returns the exit status.
int PlayInTerminal(const std::string& window_error) {
  std::string error;
  auto terminal = battle::TerminalPlatform::Open(battle::LiveOptions{}, error);
  if (!terminal) {
    std::cerr << "battle: cannot open the game window: " << window_error
              << "; nor play in this terminal: " << error << '\n';
    return 1;
  }
  battle::GameState game;
  battle::StartUp(game, *terminal);
  battle::RunBattleCycle(game, *terminal);
  // Ended by a signal: say so in the status, as the shell does.
  return terminal->StopSignal() != 0 ? 128 + terminal->StopSignal() : 0;
}

}  // namespace

int main() {
  std::string error;
  auto window = battle::WindowPlatform::Open(battle::LiveOptions{}, error);
  if (!window) {
    if (isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0) return PlayInTerminal(error);
    std::cerr << "battle: cannot open the game window: " << error << '\n';
    return 1;
  }
  battle::GameState game;
  battle::StartUp(game, *window);
  battle::RunBattleCycle(game, *window);
  return 0;
}
