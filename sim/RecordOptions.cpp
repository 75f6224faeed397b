/*
 * Turns the --record part of a battle-sim command line into a checked RecordOptions, or into the
 * one refusal to print. DeclareRecordOptions binds the options to the plain strings and flags of a
 * RecordArguments before the parse; CheckRecordCommand reads them after it, settles the output
 * format first and then checks the game, the timing and the clip. The helpers hand back an
 * optional CommandLineExit, where empty means accepted, so the first refusal ends the check.
 * --seed, --random-file and --pause-ms are looked up in the parser by name, since RecordArguments
 * does not hold them.
 */
#include "sim/RecordOptions.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/ShownText.h"
#include "platform/WholeNumber.h"
#include "sim/SimOptions.h"

namespace battle::sim {
namespace {

constexpr std::uint64_t kLargestSeed = std::numeric_limits<std::uint64_t>::max();
// Frames are kept as std::int64_t while Read takes unsigned bounds, so this is the signed maximum:
// the cast in Read cannot turn a large frame negative.
constexpr std::uint64_t kLargestFrame =
    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

struct FormatName {
  const char* name;
  RecordFormat format;
};
// Names are in lower case because FormatNamed lowers only its argument. The same list serves
// --format and the endings of file names, so a new row widens both.
constexpr std::array<FormatName, 5> kFormats = {{
    {"cast", RecordFormat::kCast},
    {"gif", RecordFormat::kGif},
    {"png", RecordFormat::kPng},
    {"svg", RecordFormat::kSvg},
    {"txt", RecordFormat::kLog},
}};
// A still's pixels may be scaled up to this whole factor.
constexpr int kLargestScale = 16;

// Takes its argument by value to lower it in place: GIF and gif both give kGif. The lambda takes
// unsigned char because std::tolower is undefined for a negative char.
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
  // Only the last part of the path counts, so the dot in runs.gif/battle is not taken for an
  // ending.
  const std::string name = slash == std::string::npos ? out : out.substr(slash + 1);
  const auto dot = name.rfind('.');
  // A leading dot marks a hidden file rather than an ending: .gif has no format. A name such as
  // battle. goes on with an empty ending, which matches no row.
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
  // The caller's range must fit Number, because nothing is checked after this cast.
  value = static_cast<Number>(*parsed);
  return std::nullopt;
}

// --from and --to: a frame, "chapter N", or a chapter's title.
std::optional<CommandLineExit> ReadClipPoint(const std::string& name, const std::string& text,
                                             record::ClipPoint& point) {
  // Clears the default the caller may hold, such as frame 1 in RecordOptions::from, so that just
  // one of frame, chapter and title is set below.
  point = {};
  point.given = text;
  // No title starts with a digit or a sign: such a text is meant as a frame.
  if (!text.empty() && (std::isdigit(static_cast<unsigned char>(text.front())) != 0 ||
                        text.front() == '-' || text.front() == '+')) {
    std::int64_t frame = 0;
    if (auto refusal = Read(name, text, 1, kLargestFrame, frame)) return refusal;
    point.frame = frame;
    return std::nullopt;
  }
  static constexpr std::string_view kChapter = "chapter ";
  // Only the comparison ignores case; the number is cut from the text as given. Lowering keeps the
  // length, so Chapter 3 matches the prefix and leaves 3.
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower.rfind(kChapter, 0) == 0) {
    const std::string number = text.substr(kChapter.size());
    const auto parsed = ParseWholeNumber(number, 1, std::numeric_limits<int>::max());
    if (!parsed) {
      return Refuse(name + " " + QuotedText(text) + ": " +
                    NotAWholeNumber(number, 1, std::numeric_limits<int>::max()));
    }
    point.chapter = static_cast<int>(*parsed);
    return std::nullopt;
  }
  // True for empty text as well as for spaces alone, since neither holds another character.
  if (text.find_first_not_of(' ') == std::string::npos) {
    return Refuse(name + " needs a frame, \"chapter N\" or a chapter's title");
  }
  point.title = text;
  return std::nullopt;
}

std::optional<CommandLineExit> CheckOut(const RecordArguments& raw, RecordOptions& record) {
  record.out = raw.out;
  if (raw.out.empty()) return Refuse("--record needs a file name, or - for stdout");
  std::optional<RecordFormat> named;
  if (raw.out != "-") named = FormatOfName(raw.out);
  if (!raw.format.empty()) {
    const std::optional<RecordFormat> chosen = FormatNamed(raw.format);
    if (!chosen)
      return Refuse("--format: " + QuotedText(raw.format) + " is not cast, gif, png, svg or txt");
    // An explicit format may fill in for a name without a known ending, as in battle.dat with gif,
    // but may not contradict one: battle.gif with png is refused.
    if (named.has_value() && named.value() != chosen.value()) {
      return Refuse("--format " + raw.format + " does not match the name " + raw.out);
    }
    record.format = *chosen;
    return std::nullopt;
  }
  if (raw.out == "-")
    return Refuse("--record - writes to stdout: choose --format cast, gif, png, svg or txt");
  if (!named) {
    return Refuse(raw.out +
                  ": the name must end in .cast, .gif, .png, .svg or .txt (or give --format)");
  }
  record.format = *named;
  return std::nullopt;
}

}  // namespace

// Checks the shape of the text first, then converts it and checks the range, both ends included. 2
// and 0.5 pass; .5, 2. and 1.2.3 fail on a part that is empty or holds a point.
std::optional<double> ParseSpeed(const std::string& text) {
  // Digits, and at most one point between digits: no sign, exponent, hex,
  // "inf" or "nan".
  const auto point = text.find('.');
  const std::string whole = text.substr(0, point);
  // Without a point the fraction is a plain 0, so the digit check below needs no case of its own.
  const std::string fraction = point == std::string::npos ? "0" : text.substr(point + 1);
  const auto digits = [](const std::string& part) {
    return !part.empty() && std::all_of(part.begin(), part.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
  };
  if (!digits(whole) || !digits(fraction)) return std::nullopt;
  double speed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), speed);
  // std::from_chars reports a number too large for a double as an error, and the end test makes
  // sure that it took the whole text.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (speed < kSlowestSpeed || speed > kFastestSpeed) return std::nullopt;
  return speed;
}

// CLI11 keeps references to the members of raw, so raw must live until the parse is over. Values
// stay text here, which lets CheckRecordCommand word the refusals.
void DeclareRecordOptions(CLI::App& app, RecordArguments& raw) {
  app.add_option(
         "--record", raw.out,
         "Record one chosen game into OUT: an asciicast (.cast), an animated GIF (.gif), "
         "a still of one frame (.png or .svg, with --at) or a battle log (.txt); - writes to "
         "stdout (with --format).")
      ->type_name("OUT");
  app.add_option("--format", raw.format,
                 "With --record: cast, gif, png, svg or txt, whatever OUT is named.")
      ->type_name("F");
  app.add_option("--from", raw.from,
                 "With --record: start at frame K, as --trace counts them, or at a chapter: "
                 "\"chapter N\" or its title (\"Level 12\").")
      ->type_name("K");
  app.add_option("--to", raw.to,
                 "With --record: stop after frame L, or after a chapter from --from on "
                 "(default: the end of the game, at most frame 100000).")
      ->type_name("L");
  app.add_option("--at", raw.at,
                 "With --record of a still: the frame N to show, or a chapter as --from takes it.")
      ->type_name("N");
  app.add_option("--scale", raw.scale,
                 "With --record of a still: each pixel a square of K x K, 1 to 16 (default 1).")
      ->type_name("K");
  app.add_option("--speed", raw.speed,
                 "With --record: play X times as fast, 0.25 to 64 (default 1): a pause lasts "
                 "M / X ms.")
      ->type_name("X");
  // A flag takes no value, as the other modes' flags.
  const CLI::Validator no_value(
      [](const std::string& text) {
        // CLI11 hands over a bare flag as the text true, and takes an empty result of a validator
        // as acceptance.
        return text == "true" ? std::string{} : "takes no value (got " + QuotedText(text) + ")";
      },
      "");
  app.add_flag("--loop", raw.loop, "With --record of a GIF: play it for ever.")->check(no_value);
  app.add_flag("--overwrite", raw.overwrite,
               "With --games, --record or --merge: replace OUT, or --report's FILE.html, if it "
               "is an existing file (else it is refused).")
      ->check(no_value);
}

// Expects a finished parse and a line already limited to the options --record takes. The settings
// are filled in as their checks pass; whatever is not given keeps its default from RecordOptions.
std::variant<SimOptions, CommandLineExit> CheckRecordCommand(const CLI::App& app,
                                                             const RecordArguments& raw) {
  RecordOptions record;
  if (auto refusal = CheckOut(raw, record)) return *refusal;
  const bool has_file = WasGiven(app, "--random-file");
  const bool has_seed = WasGiven(app, "--seed");
  // Equal flags mean both or neither: either way the game is not settled.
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
  if (WasGiven(app, "--speed")) {
    const std::optional<double> speed = ParseSpeed(raw.speed);
    if (!speed)
      return Refuse("--speed: " + QuotedText(raw.speed) + " is not a number from 0.25 to 64");
    record.speed = *speed;
  }
  // A GIF's delay holds at most 655.35 seconds.
  if (static_cast<double>(record.pause_ms) / record.speed > kLongestRecordedPauseMs) {
    // pause_ms is within the limit by itself, so only a speed below 1 leads here, and raw.speed is
    // then not empty. A pause of 1000 at 0.25 makes 4000 ms and passes.
    return Refuse("--pause-ms " + std::to_string(record.pause_ms) + " at --speed " + raw.speed +
                  " makes a pause longer than " + std::to_string(kLongestRecordedPauseMs) + " ms");
  }
  if (WasGiven(app, "--from")) {
    if (auto refusal = ReadClipPoint("--from", raw.from, record.from)) return *refusal;
  }
  if (WasGiven(app, "--to")) {
    record::ClipPoint to;
    if (auto refusal = ReadClipPoint("--to", raw.to, to)) return *refusal;
    // Only two frames can be compared at this point, since a chapter has no frame number yet.
    // Equal frames pass and give a clip of one frame.
    if (to.frame && record.from.frame && *to.frame < *record.from.frame) {
      return Refuse("--to " + raw.to + " comes before --from " + raw.from);
    }
    record.to = to;
  }
  const bool still = record.format == RecordFormat::kPng || record.format == RecordFormat::kSvg;
  if (still) {
    const std::string kind = record.format == RecordFormat::kPng ? "a .png" : "an .svg";
    if (WasGiven(app, "--from") || WasGiven(app, "--to")) {
      return Refuse(kind + " is one frame: give --at N, not --from or --to");
    }
    if (!WasGiven(app, "--at")) return Refuse(kind + " is one frame: give --at N");
    record::ClipPoint at;
    if (auto refusal = ReadClipPoint("--at", raw.at, at)) return *refusal;
    // A still is a clip that starts and ends at the same point.
    record.from = at;
    record.to = at;
    if (WasGiven(app, "--scale")) {
      if (auto refusal = Read("--scale", raw.scale, 1, kLargestScale, record.scale)) {
        return *refusal;
      }
    }
  } else if (WasGiven(app, "--at") || WasGiven(app, "--scale")) {
    return Refuse(std::string(WasGiven(app, "--at") ? "--at" : "--scale") +
                  " is for a still (.png, .svg); a recording takes --from and --to");
  }
  if (raw.loop && record.format != RecordFormat::kGif) {
    return Refuse("--loop is for a GIF recording, which plays once without it");
  }
  record.loop = raw.loop;
  record.overwrite = raw.overwrite;
  SimOptions options;
  options.mode = SimMode::kRecord;
  options.record = std::move(record);
  return options;
}

}  // namespace battle::sim
