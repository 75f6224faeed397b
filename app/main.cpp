// battle: the game in its window. It takes no arguments and ignores any given.

#include <iostream>
#include <string>

#include "game/BattleCycle.h"
#include "game/GameState.h"
#include "game/StartUp.h"
#include "platform/WindowPlatform.h"

int main() {
  std::string error;
  auto window = battle::WindowPlatform::Open(battle::WindowOptions{}, error);
  if (!window) {
    std::cerr << "battle: cannot open the game window: " << error << '\n';
    return 1;
  }
  battle::GameState game;
  battle::StartUp(game, *window);
  battle::RunBattleCycle(game, *window);
  return 0;
}
