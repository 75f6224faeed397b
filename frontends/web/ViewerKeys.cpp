/*
 * Translates a browser key name into an input for the viewer. Digits are tried first, then a table
 * of named keys, then a list of names that give no input. Whatever is left becomes kOther, so the
 * order of the steps decides the result.
 */
#include "frontends/web/ViewerKeys.h"

#include <array>
#include <utility>

namespace battle {

std::optional<ViewerInput> ViewerInputForKey(std::string_view key) {
  // The length check comes first, so key[0] is not read from an empty name and a longer name that
  // starts with a digit is not taken for one. "7" gives the value 7.
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
    return ViewerInput{ViewerKey::kDigit, key[0] - '0'};
  }
  // Names match exactly, case included, so a letter that should work with Shift or Caps Lock needs
  // both forms here.
  constexpr std::array<std::pair<std::string_view, ViewerKey>, 18> kKeys = {{
      {" ", ViewerKey::kPlayPause},
      {"+", ViewerKey::kFaster},
      {"=", ViewerKey::kFaster},
      {"-", ViewerKey::kSlower},
      {"ArrowRight", ViewerKey::kStepForward},
      {"ArrowLeft", ViewerKey::kStepBack},
      {"PageDown", ViewerKey::kNextChapter},
      {"PageUp", ViewerKey::kPreviousChapter},
      {"Home", ViewerKey::kFirstFrame},
      {"End", ViewerKey::kLastFrame},
      {"g", ViewerKey::kGoTo},
      {"G", ViewerKey::kGoTo},
      {"Enter", ViewerKey::kEnter},
      {"Backspace", ViewerKey::kBackspace},
      {"Escape", ViewerKey::kEscape},
      {"?", ViewerKey::kKeys},
      {"h", ViewerKey::kKeys},
      {"H", ViewerKey::kKeys},
  }};
  for (const auto& [name, viewer_key] : kKeys) {
    if (name == key) return ViewerInput{viewer_key};
  }
  // Shift (held for ?) and the like are no key for the viewer; any other key
  // is one, which closes the key card.
  constexpr std::array<std::string_view, 11> kNoKeys = {
      "",   "Shift",    "Control", "Alt",        "AltGraph", "Meta",
      "Fn", "CapsLock", "NumLock", "ScrollLock", "Dead",
  };
  for (const std::string_view name : kNoKeys) {
    if (name == key) return std::nullopt;
  }
  return ViewerInput{ViewerKey::kOther};
}

}  // namespace battle
