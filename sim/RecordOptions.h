#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "record/Recorder.h"

namespace CLI {
class App;
}

namespace battle::sim {

struct SimOptions;
struct CommandLineExit;

enum class RecordFormat { kCast, kGif, kPng, kSvg, kLog };

// battle-sim --record OUT (--seed S | --random-file FILE) [--format F]
//            [--pause-ms M] [--speed X] [--from K] [--to L] [--loop]
//            [--at N] [--scale K] [--overwrite]
struct RecordOptions {
  // The file to write, or "-" for stdout.
  std::string out;
  RecordFormat format = RecordFormat::kCast;
  std::optional<std::string> random_file;
  std::uint64_t seed = 0;
  int pause_ms = 1000;
  // A pause lasts pause_ms / speed in the recording.
  double speed = 1.0;
  // Frames as --trace numbers them, or chapters.
  record::ClipPoint from = record::FrameNumber(1);
  std::optional<record::ClipPoint> to;
  // The GIF plays for ever.
  bool loop = false;
  // A still's pixels are squares of scale x scale.
  int scale = 1;
  // An existing regular OUT may be replaced.
  bool overwrite = false;
};

// The values of --record's own options as given.
struct RecordArguments {
  std::string out;
  std::string format;
  std::string from;
  std::string to;
  std::string speed;
  std::string at;
  std::string scale;
  bool loop = false;
  bool overwrite = false;
};

// The slowest and the fastest --speed.
inline constexpr double kSlowestSpeed = 0.25;
inline constexpr double kFastestSpeed = 64;

// Reads --speed: a plain decimal number ("2", "0.5") from 0.25 to 64.
std::optional<double> ParseSpeed(const std::string& text);

// Declares --record, --format, --speed, --from, --to, --loop and --overwrite.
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
