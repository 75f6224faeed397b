// pause-probe SECONDS COUNT: opens the game's window, shows a line of text and
// makes COUNT pauses of SECONDS each, then the closing prompt, reporting on
// stdout when each wait begins and how long it lasted, so that a script can
// act during a wait and measure what cut it short:
//
//   pause 1 begins
//   pause 1 lasted 3001 ms
//   prompt begins
//   prompt lasted 1520 ms

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "frontends/window/WindowPlatform.h"

namespace {

using Clock = std::chrono::steady_clock;

int Fail(const std::string& message) {
  std::cerr << "pause-probe: " << message << '\n';
  return 1;
}

long long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

bool ParseCount(const char* text, int& value) {
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || parsed < 1 || parsed > 600) return false;
  value = static_cast<int>(parsed);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 0;
  int count = 0;
  if (argc != 3 || !ParseCount(argv[1], seconds) || !ParseCount(argv[2], count)) {
    return Fail("usage: pause-probe SECONDS COUNT (each 1 to 600)");
  }
  std::string error;
  auto window = battle::WindowPlatform::Open(battle::LiveOptions{}, error);
  if (!window) return Fail("cannot open the window: " + error);
  window->SelectScreenMode();
  window->MoveCursor(1, 1);
  window->PrintText("Waiting for a key");

  for (int pause = 1; pause <= count && window->IsRunning(); ++pause) {
    std::cout << "pause " << pause << " begins" << std::endl;
    const Clock::time_point start = Clock::now();
    window->Pause(seconds);
    std::cout << "pause " << pause << " lasted " << MillisecondsSince(start) << " ms" << std::endl;
  }
  if (!window->IsRunning()) return 0;
  std::cout << "prompt begins" << std::endl;
  const Clock::time_point start = Clock::now();
  window->EndProgram();
  std::cout << "prompt lasted " << MillisecondsSince(start) << " ms" << std::endl;
  return 0;
}
