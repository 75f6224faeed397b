#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "frontends/web/ViewerKeys.h"

namespace battle {
namespace {

TEST(ViewerKeys, ThePagesKeyNamesMeanTheWindowViewersKeys) {
  const struct {
    std::string_view key;
    ViewerKey meaning;
    int digit;
  } cases[] = {
      {" ", ViewerKey::kPlayPause, 0},
      {"+", ViewerKey::kFaster, 0},
      {"=", ViewerKey::kFaster, 0},
      {"-", ViewerKey::kSlower, 0},
      {"ArrowRight", ViewerKey::kStepForward, 0},
      {"ArrowLeft", ViewerKey::kStepBack, 0},
      {"PageDown", ViewerKey::kNextChapter, 0},
      {"PageUp", ViewerKey::kPreviousChapter, 0},
      {"Home", ViewerKey::kFirstFrame, 0},
      {"End", ViewerKey::kLastFrame, 0},
      {"g", ViewerKey::kGoTo, 0},
      {"G", ViewerKey::kGoTo, 0},
      {"Enter", ViewerKey::kEnter, 0},
      {"Backspace", ViewerKey::kBackspace, 0},
      {"Escape", ViewerKey::kEscape, 0},
      {"0", ViewerKey::kDigit, 0},
      {"7", ViewerKey::kDigit, 7},
      {"9", ViewerKey::kDigit, 9},
      {"?", ViewerKey::kKeys, 0},
      {"h", ViewerKey::kKeys, 0},
      {"H", ViewerKey::kKeys, 0},
      // Keys of no work of their own, which still close the key card; q is
      // one, since a page is closed by its tab.
      {"q", ViewerKey::kOther, 0},
      {"x", ViewerKey::kOther, 0},
      {"ArrowUp", ViewerKey::kOther, 0},
      {"F5", ViewerKey::kOther, 0},
      {"00", ViewerKey::kOther, 0},
  };
  for (const auto& c : cases) {
    const std::optional<ViewerInput> input = ViewerInputForKey(c.key);
    ASSERT_TRUE(input.has_value()) << c.key;
    EXPECT_EQ(input->key, c.meaning) << c.key;
    EXPECT_EQ(input->digit, c.digit) << c.key;
  }
  // Held for another key (Shift for ?): no key at all, or the card would
  // close before ? came.
  for (const std::string_view key :
       {"Shift", "Control", "Alt", "AltGraph", "Meta", "CapsLock", ""}) {
    EXPECT_FALSE(ViewerInputForKey(key).has_value()) << key;
  }
}

}  // namespace
}  // namespace battle
