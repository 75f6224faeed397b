#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "sim/BalanceStats.h"
#include "sim/StatsReport.h"

namespace battle::sim {

// What is wrong with a saved run's file, in words that follow its name.
class BadRun : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole of a file of at most 16 MiB, far more than the JSON of a million
// games; a bigger one (/dev/zero) is something else.
std::string ReadSavedFile(const std::string& path);

// The fields of a saved --games --json, refused with BadRun when missing or
// of the wrong kind.
const nlohmann::json& Field(const nlohmann::json& object, const char* key);
std::int64_t WholeField(const nlohmann::json& object, const char* key);
std::string TextField(const nlohmann::json& object, const char* key);

// A saved --games --json (or --merge --json) made into its tally again, with
// what tells which games it played and how.
struct SavedRun {
  std::uint64_t seed = 0;
  std::int64_t max_battles = 0;
  std::int64_t first_game = 0;
  std::int64_t games = 0;
  BuildId build;
  BalanceTally tally;
};

// Reads the run in path. It must be whole and unchanged: its figures must
// be the ones its counts give, else BadRun.
SavedRun ReadSavedRun(const std::string& path);

}  // namespace battle::sim
