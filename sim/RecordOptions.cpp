#include "sim/RecordOptions.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <limits>

#include "platform/ShownText.h"
#include "platform/WholeNumber.h"
#include "sim/SimOptions.h"

namespace battle::sim {
namespace {

constexpr std::uint64_t kLargestSeed = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kLargestFrame =
    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
// A GIF's delay holds at most 655.35 seconds.
constexpr int kLongestRecordedPauseMs = 600'000;

struct FormatName {
  const char* name;
  RecordFormat format;
};
constexpr std::array<FormatName, 3> kFormats = {{
    {"cast", RecordFormat::kCast},
    {"gif", RecordFormat::kGif},
    {"txt", RecordFormat::kLog},
}};

std::optional<RecordFormat> FormatNamed(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const FormatName& known : kFormats) {
    if (name == known.name) return known.format;
  }
  return std::nullopt;
}

// The format that OUT's name ends in, if any.
std::optional<RecordFormat> FormatOfName(const std::string& out) {
  const auto slash = out.rfind('/');
  const std::string name = slash == std::string::npos ? out : out.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  return FormatNamed(name.substr(dot + 1));
}

std::string Given(const CLI::App& app, const std::string& name) {
  const CLI::Option* option = app.get_option_no_throw(name);
  if (option == nullptr || option->count() == 0) return "";
  return option->as<std::string>();
}

bool WasGiven(const CLI::App& app, const std::string& name) {
  const CLI::Option* option = app.get_option_no_throw(name);
  return option != nullptr && option->count() > 0;
}

// Sets value from the text of option name, or returns the refusal.
template <typename Number>
std::optional<CommandLineExit> Read(const std::string& name, const std::string& text,
                                    std::uint64_t lowest, std::uint64_t highest, Number& value) {
  const auto parsed = ParseWholeNumber(text, lowest, highest);
  if (!parsed) return Refuse(name + ": " + NotAWholeNumber(text, lowest, highest));
  value = static_cast<Number>(*parsed);
  return std::nullopt;
}

std::optional<CommandLineExit> CheckOut(const RecordArguments& raw, RecordOptions& record) {
  record.out = raw.out;
  if (raw.out.empty()) return Refuse("--record needs a file name, or - for stdout");
  std::optional<RecordFormat> named;
  if (raw.out != "-") named = FormatOfName(raw.out);
  if (!raw.format.empty()) {
    const std::optional<RecordFormat> chosen = FormatNamed(raw.format);
    if (!chosen) return Refuse("--format: " + QuotedText(raw.format) + " is not cast, gif or txt");
    if (named.has_value() && named.value() != chosen.value()) {
      return Refuse("--format " + raw.format + " does not match the name " + raw.out);
    }
    record.format = *chosen;
    return std::nullopt;
  }
  if (raw.out == "-")
    return Refuse("--record - writes to stdout: choose --format cast, gif or txt");
  if (!named) {
    return Refuse(raw.out + ": the name must end in .cast, .gif or .txt (or give --format)");
  }
  record.format = *named;
  return std::nullopt;
}

}  // namespace

void DeclareRecordOptions(CLI::App& app, RecordArguments& raw) {
  app.add_option("--record", raw.out,
                 "Record one chosen game into OUT: an asciicast (.cast), an animated GIF (.gif) "
                 "or a battle log (.txt); - writes to stdout (with --format).")
      ->type_name("OUT");
  app.add_option("--format", raw.format, "With --record: cast, gif or txt, whatever OUT is named.")
      ->type_name("F");
  app.add_option("--from", raw.from, "With --record: start at frame K, as --trace counts them.")
      ->type_name("K");
  app.add_option("--to", raw.to,
                 "With --record: stop after frame L (default: the end of the game, at most "
                 "frame 100000).")
      ->type_name("L");
  // A flag takes no value, as the other modes' flags.
  app.add_flag("--overwrite", raw.overwrite,
               "With --record: replace OUT if it is an existing file (else it is refused).")
      ->check(CLI::Validator(
          [](const std::string& text) {
            return text == "true" ? std::string{} : "takes no value (got " + QuotedText(text) + ")";
          },
          ""));
}

std::variant<SimOptions, CommandLineExit> CheckRecordCommand(const CLI::App& app,
                                                             const RecordArguments& raw) {
  RecordOptions record;
  if (auto refusal = CheckOut(raw, record)) return *refusal;
  const bool has_file = WasGiven(app, "--random-file");
  const bool has_seed = WasGiven(app, "--seed");
  if (has_file == has_seed)
    return Refuse("--record needs exactly one of --random-file FILE and --seed S");
  if (has_file) record.random_file = Given(app, "--random-file");
  if (has_seed) {
    if (auto refusal = Read("--seed", Given(app, "--seed"), 0, kLargestSeed, record.seed)) {
      return *refusal;
    }
  }
  if (WasGiven(app, "--pause-ms")) {
    if (auto refusal = Read("--pause-ms", Given(app, "--pause-ms"), 0, kLongestRecordedPauseMs,
                            record.pause_ms)) {
      return *refusal;
    }
  }
  if (WasGiven(app, "--from")) {
    if (auto refusal = Read("--from", raw.from, 1, kLargestFrame, record.from)) return *refusal;
  }
  if (WasGiven(app, "--to")) {
    std::int64_t to = 0;
    if (auto refusal = Read("--to", raw.to, 1, kLargestFrame, to)) return *refusal;
    if (to < record.from) return Refuse("--to " + raw.to + " comes before --from " + raw.from);
    record.to = to;
  }
  record.overwrite = raw.overwrite;
  SimOptions options;
  options.mode = SimMode::kRecord;
  options.record = std::move(record);
  return options;
}

}  // namespace battle::sim
