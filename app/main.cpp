// battle: the game in its window, or in the terminal when no display can be
// opened but stdin and stdout are a terminal. It takes no arguments and
// ignores any given.

#include <unistd.h>

#include <iostream>
#include <string>

#include "frontends/FrontEnds.h"
#include "game/BattleCycle.h"
#include "game/GameState.h"
#include "game/StartUp.h"
#include "platform/StandardDescriptors.h"
#include "screen/BattleScreen.h"

namespace {

// Plays the game from start-up to its end; once it is over, says the seed it
// played, so that it can be watched again. Returns the exit status.
int Play(battle::Platform& platform) {
  battle::GameState game;
  battle::BattleScreen screen(platform);
  battle::StartUp(game, platform);
  battle::RunBattleCycle(game, platform, screen);
  if (const auto seed = platform.ClockSeedUsed()) {
    std::cerr << "battle: this game was seed " << *seed
              << "; replay it with: battle-sim --window --seed " << *seed << '\n';
  }
  return platform.ExitStatus();
}

}  // namespace

int main() {
  battle::OpenMissingStandardDescriptors();
  const battle::FrontEnd& window = battle::FrontEndOf(battle::FrontEndKind::kWindow);
  const battle::FrontEnd& terminal = battle::FrontEndOf(battle::FrontEndKind::kTerminal);
  std::string window_error;
  if (auto platform = window.open_game(battle::LiveOptions{}, window_error)) {
    return Play(*platform);
  }
  const bool on_a_terminal = isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
  if (terminal.built && !on_a_terminal) {
    // Both ways to show the game are closed: say why for each.
    std::cerr << "battle: " << window.cannot_open << ": " << window_error
              << "; nor play in a terminal: stdin and stdout are not both a terminal\n";
    return 1;
  }
  std::string terminal_error;
  auto platform = terminal.open_game(battle::LiveOptions{}, terminal_error);
  if (!platform) {
    std::cerr << "battle: " << window.cannot_open << ": " << window_error
              << "; nor play in this terminal: " << terminal_error << '\n';
    return 1;
  }
  return Play(*platform);
}
