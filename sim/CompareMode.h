#pragma once

#include <string>

namespace battle::sim {

// battle-sim --compare A.json B.json: two saved outputs of --games --json.
struct CompareOptions {
  std::string first;
  std::string second;
};

// Prints the figures of the two runs side by side with their differences and
// returns 0 when none differs significantly, 1 when one does, and 2 with one
// line on stderr when a file cannot be read or is not such an output.
int RunCompare(const CompareOptions& options);

}  // namespace battle::sim
