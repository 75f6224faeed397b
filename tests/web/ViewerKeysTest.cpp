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
  };
  for (const auto& c : cases) {
    const std::optional<ViewerInput> input = ViewerInputForKey(c.key);
    ASSERT_TRUE(input.has_value()) << c.key;
    EXPECT_EQ(input->key, c.meaning) << c.key;
    EXPECT_EQ(input->digit, c.digit) << c.key;
  }
  // The browser keeps these; a page is closed by its tab, not by q.
  for (const std::string_view key :
       {"Tab", "q", "Shift", "x", "", "ArrowUp", "F5", "00", "Space"}) {
    EXPECT_FALSE(ViewerInputForKey(key).has_value()) << key;
  }
}

}  // namespace
}  // namespace battle
