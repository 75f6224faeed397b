// battle: the game in its window, or in the terminal when no display can be
// opened but stdin and stdout are a terminal. It takes no arguments and
// ignores any given.

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "frontends/FrontEnds.h"
#include "game/BattleCycle.h"
#include "game/GameState.h"
#include "game/StartUp.h"
#include "platform/ProgramSearch.h"
#include "platform/StandardDescriptors.h"
#include "screen/BattleScreen.h"

namespace {

// How to start the battle-sim that came with this battle: beside it when
// installed (/usr/games), in the build tree's sim folder when built. The
// bare name serves when PATH finds that very program, or when there is no
// other to name; a different battle-sim on PATH may be another version that
// plays the seed differently, so then the path is given.
std::string ReplayProgram() {
  std::optional<std::filesystem::path> beside;
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path folder = self.parent_path();
    for (const std::filesystem::path& candidate :
         {folder / "battle-sim", folder.parent_path() / "sim" / "battle-sim"}) {
      if (battle::IsProgramFile(candidate)) {
        beside = candidate;
        break;
      }
    }
  }
  const std::optional<std::filesystem::path> on_path = battle::FindOnPath("battle-sim");
  if (!beside || (on_path && std::filesystem::equivalent(*on_path, *beside, error))) {
    return "battle-sim";
  }
  return battle::ShellWord(beside->string());
}

// Says the seed the game played, so that it can be watched again.
void SaySeed(const battle::Platform& platform) {
  if (const auto seed = platform.ClockSeedUsed()) {
    std::cerr << "battle: this game was seed " << *seed << "; replay it with: " << ReplayProgram()
              << " --window --seed " << *seed << '\n';
  }
}

// Plays the game from start-up to its end and then says its seed. Returns the
// exit status.
int Play(battle::Platform& platform) {
  battle::GameState game;
  battle::BattleScreen screen(platform);
  battle::StartUp(game, platform);
  battle::RunBattleCycle(game, platform, screen);
  SaySeed(platform);
  return platform.ExitStatus();
}

}  // namespace

int main() {
  battle::OpenMissingStandardDescriptors();
  const battle::FrontEnd& window = battle::FrontEndOf(battle::FrontEndKind::kWindow);
  const battle::FrontEnd& terminal = battle::FrontEndOf(battle::FrontEndKind::kTerminal);
  std::string window_error;
  // A display that goes away mid-game ends the program from inside the X
  // library; the seed is said even then.
  const battle::Platform* in_window = nullptr;
  battle::LiveOptions window_options;
  window_options.display_lost = [&in_window] {
    if (in_window != nullptr) SaySeed(*in_window);
  };
  if (auto platform = window.open_game(std::move(window_options), window_error)) {
    in_window = platform.get();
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
