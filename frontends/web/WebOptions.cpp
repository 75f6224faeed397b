/*
 * Reads the page's parameters into options and decodes their percent-encoded text. ParseWebOptions
 * checks each parameter by itself in one pass, then checks the combinations once all of them are
 * known. The first problem found ends the parse and is the one reported. UnescapeParameter works
 * on a single name or value and does not depend on the parser.
 */
#include "frontends/web/WebOptions.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/ShownText.h"
#include "platform/WholeNumber.h"

namespace battle {

WebOptionsParse ParseWebOptions(
    const std::vector<std::pair<std::string, std::string>>& parameters) {
  WebOptionsParse parse;
  bool has_seed = false;
  bool has_pause = false;
  bool has_watch = false;
  bool has_frame = false;
  bool has_chapter = false;
  // Builds a fresh result, so values already read into parse are dropped and the caller gets
  // default options with the problem.
  const auto refuse = [](std::string problem) {
    WebOptionsParse refused;
    refused.problem = std::move(problem);
    return refused;
  };
  for (const auto& [name, value] : parameters) {
    if (name == "seed") {
      if (has_seed) return refuse("The address gives seed more than once.");
      has_seed = true;
      parse.options.seed = ParseWholeNumber(value, 0, std::numeric_limits<std::uint64_t>::max());
      if (!parse.options.seed) {
        return refuse("The seed must be a whole number from 0 to 18446744073709551615.");
      }
    } else if (name == "pause-ms") {
      if (has_pause) return refuse("The address gives pause-ms more than once.");
      has_pause = true;
      const auto pause = ParseWholeNumber(value, 0, kLongestWebPauseMs);
      if (!pause) return refuse("pause-ms must be a whole number from 0 to 3600000.");
      parse.options.pause_ms = static_cast<int>(*pause);
    } else if (name == "watch") {
      if (has_watch) return refuse("The address gives watch more than once.");
      has_watch = true;
      if (!value.empty()) return refuse("watch takes no value: ?seed=S&watch shows the viewer.");
      parse.options.watch = true;
    } else if (name == "frame" || name == "chapter") {
      // The two names share one branch; the reference picks the flag that belongs to this name, so
      // frame and chapter are each checked for repeats separately.
      bool& has = name == "frame" ? has_frame : has_chapter;
      if (has) return refuse("The address gives " + name + " more than once.");
      has = true;
      const auto number = ParseWholeNumber(value, 1, static_cast<std::uint64_t>(kMostWebFrames));
      if (!number) {
        return refuse(name + " must be a whole number from 1 to " + std::to_string(kMostWebFrames) +
                      ".");
      }
      (name == "frame" ? parse.options.frame : parse.options.chapter) =
          static_cast<std::int64_t>(*number);
      // A frame or chapter turns the viewer on by itself, so the address need not also give watch.
      parse.options.watch = true;
    } else {
      // Long enough to recognise, short enough not to flood the page; cut
      // between characters, not inside one.
      constexpr std::size_t kLongestNameShown = 40;
      std::size_t cut = std::min(name.size(), kLongestNameShown);
      // Steps back while the first byte left out is a UTF-8 continuation byte (10xxxxxx). With 39
      // ASCII letters and then a two-byte character, byte 40 is its second half, so the cut moves
      // from 40 to 39 and the whole character is left out.
      while (cut > 0 && cut < name.size() &&
             (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
        --cut;
      }
      const std::string shown =
          QuotedText(std::string_view(name).substr(0, cut)) + (cut < name.size() ? "..." : "");
      return refuse("The address has a parameter this page does not know: " + shown +
                    " (it knows seed, pause-ms, watch, frame and chapter).");
    }
  }
  // The viewer keeps its own pace, which its buttons and keys set.
  if (has_pause && parse.options.watch) {
    return refuse(
        "pause-ms is for the game played, not for the viewer: its Slower and Faster set its "
        "speed.");
  }
  if (has_frame && has_chapter) {
    return refuse("The address gives both frame and chapter: a moment is one or the other.");
  }
  if ((has_frame || has_chapter) && !has_seed) {
    return refuse("A frame or chapter needs the game's seed: ?seed=S&frame=N.");
  }
  return parse;
}

std::string UnescapeParameter(std::string_view encoded) {
  const auto hex = [](char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
  };
  std::string text;
  for (std::size_t index = 0; index < encoded.size(); ++index) {
    // Both digits must lie inside the text, so a "%" among the last two characters is copied as it
    // is.
    if (encoded[index] == '%' && index + 2 < encoded.size()) {
      const int high = hex(encoded[index + 1]);
      const int low = hex(encoded[index + 2]);
      if (high >= 0 && low >= 0) {
        // "%41" gives 4 * 16 + 1 = 65, the letter A.
        text += static_cast<char>(high * 16 + low);
        // Together with the loop's own step this passes all three characters, so decoded text is
        // not decoded again: "%2541" becomes "%41".
        index += 2;
        continue;
      }
    }
    text += encoded[index];
  }
  return text;
}

}  // namespace battle
