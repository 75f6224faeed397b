#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace CLI {
class App;
}

namespace battle::sim {

struct SimOptions;
struct CommandLineExit;

enum class RecordFormat { kCast, kGif, kLog };

// battle-sim --record OUT (--seed S | --random-file FILE) [--format F]
//            [--pause-ms M] [--from K] [--to L] [--overwrite]
struct RecordOptions {
  // The file to write, or "-" for stdout.
  std::string out;
  RecordFormat format = RecordFormat::kCast;
  std::optional<std::string> random_file;
  std::uint64_t seed = 0;
  int pause_ms = 1000;
  // Frames as --trace numbers them.
  std::int64_t from = 1;
  std::optional<std::int64_t> to;
  // An existing regular OUT may be replaced.
  bool overwrite = false;
};

// The values of --record's own options as given.
struct RecordArguments {
  std::string out;
  std::string format;
  std::string from;
  std::string to;
  bool overwrite = false;
};

// Declares --record, --format, --from, --to and --overwrite.
void DeclareRecordOptions(CLI::App& app, RecordArguments& raw);
// Checks a command line that asks for --record and gives no option --record
// does not take, with the options it shares with the other modes (--seed,
// --random-file, --pause-ms).
std::variant<SimOptions, CommandLineExit> CheckRecordCommand(const CLI::App& app,
                                                             const RecordArguments& raw);

// Records the chosen game; returns the exit status: 0, 1 when the output
// could not be written, 2 for a refused argument.
int RunRecord(const RecordOptions& options);

}  // namespace battle::sim
