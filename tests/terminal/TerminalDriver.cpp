// Plays a seeded game in the terminal, for the tests of the terminal
// platform: terminal-driver --terminal --seed S [--pause-ms M]
// (the same words as battle-sim's terminal mode, so the scripts take either).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/RandomSource.h"
#include "tools/TerminalMode.h"

int main(int argc, char** argv) {
  std::uint64_t seed = 0;
  int pause_ms = 1000;
  bool terminal = false;
  for (int index = 1; index < argc; ++index) {
    const std::string word = argv[index];
    const bool has_value = index + 1 < argc;
    if (word == "--terminal") {
      terminal = true;
    } else if (word == "--seed" && has_value) {
      seed = std::strtoull(argv[++index], nullptr, 10);
    } else if (word == "--pause-ms" && has_value) {
      pause_ms = std::atoi(argv[++index]);
    } else {
      std::fprintf(stderr, "terminal-driver: unexpected argument \"%s\"\n", word.c_str());
      return 2;
    }
  }
  if (!terminal) {
    std::fprintf(stderr, "terminal-driver: give --terminal\n");
    return 2;
  }
  return battle::sim::RunInTerminal(std::make_unique<battle::SeededRandom>(seed), pause_ms);
}
