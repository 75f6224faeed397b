// Plays a seeded game in the terminal, for the tests of the terminal
// platform: terminal-driver --terminal --seed S [--pause-ms M]
// (the same words as battle-sim's terminal mode, so the scripts take either).

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/TerminalMode.h"

int main(int argc, char** argv) {
  battle::sim::WatchOptions options;
  bool terminal = false;
  for (int index = 1; index < argc; ++index) {
    const std::string word = argv[index];
    const bool has_value = index + 1 < argc;
    if (word == "--terminal") {
      terminal = true;
    } else if (word == "--seed" && has_value) {
      options.seed = std::strtoull(argv[++index], nullptr, 10);
    } else if (word == "--pause-ms" && has_value) {
      options.pause_ms = std::atoi(argv[++index]);
    } else {
      std::fprintf(stderr, "terminal-driver: unexpected argument \"%s\"\n", word.c_str());
      return 2;
    }
  }
  if (!terminal) {
    std::fprintf(stderr, "terminal-driver: give --terminal\n");
    return 2;
  }
  return battle::sim::RunInTerminal(options);
}
