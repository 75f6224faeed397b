#pragma once

#include <optional>
#include <string>
#include <vector>

namespace battle::sim {

// battle-sim --merge A.json B.json ... [--json]: the saved --games --json
// outputs of shards of one run (--first-game K --games N each).
struct MergeOptions {
  std::vector<std::string> files;
  bool json = false;
  // As with --games: a page of the merged run.
  std::optional<std::string> report;
  bool overwrite = false;
  std::string command_line;
};

// Adds the shards' counts together and prints the statistics of the run they
// make up, the very bytes that run prints itself; returns 0, or 2 with one
// line on stderr when a file cannot be read, is not such an output, or the
// shards do not fit together (another seed, --max-battles or build, games
// that two hold or none), and 1 when stdout cannot take the report.
int RunMerge(const MergeOptions& options);

}  // namespace battle::sim
