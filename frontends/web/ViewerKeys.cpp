#include "frontends/web/ViewerKeys.h"

#include <array>
#include <utility>

namespace battle {

std::optional<ViewerInput> ViewerInputForKey(std::string_view key) {
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
    return ViewerInput{ViewerKey::kDigit, key[0] - '0'};
  }
  constexpr std::array<std::pair<std::string_view, ViewerKey>, 15> kKeys = {{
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
  }};
  for (const auto& [name, viewer_key] : kKeys) {
    if (name == key) return ViewerInput{viewer_key};
  }
  return std::nullopt;
}

}  // namespace battle
