// minimal_program: the floor of any C++ program on this machine, for
// startup_bench: it links the C++ standard library, prints one line as
// `battle-sim --version` does, and ends.

#include <iostream>

int main() {
  std::cout << "minimal_program 1.0.0\n";
  return 0;
}
