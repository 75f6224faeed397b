// The viewer's keys and clock as a state machine: a table of key sequences
// and where each leaves the viewer.

#include <gtest/gtest.h>

#include "viewer/ViewerModel.h"

namespace battle::viewer {
namespace {

using Kind = Chapter::Kind;
constexpr std::int64_t kSecond = 1'000'000;

// A game of 100 frames with chapters at 10 (boss), 10 (level), 40, 70 and the
// end at 100.
ViewerModel Viewer(std::int64_t start = 1) {
  return ViewerModel(100,
                     {{Kind::kBossMet, 10, 5, Opponent::kSorceressYolva},
                      {Kind::kLevelUp, 10, 6},
                      {Kind::kLevelUp, 40, 7},
                      {Kind::kDefeat, 70, 7},
                      {Kind::kEnd, 100, 8}},
                     true, start, 0);
}

ViewerInput Key(char key) {
  switch (key) {
    case ' ':
      return {ViewerKey::kPlayPause};
    case '+':
      return {ViewerKey::kFaster};
    case '-':
      return {ViewerKey::kSlower};
    case '>':
      return {ViewerKey::kStepForward};
    case '<':
      return {ViewerKey::kStepBack};
    case 'n':
      return {ViewerKey::kNextChapter};
    case 'p':
      return {ViewerKey::kPreviousChapter};
    case 'h':
      return {ViewerKey::kFirstFrame};
    case 'e':
      return {ViewerKey::kLastFrame};
    case 'g':
      return {ViewerKey::kGoTo};
    case '\n':
      return {ViewerKey::kEnter};
    case 'b':
      return {ViewerKey::kBackspace};
    case 'x':
      return {ViewerKey::kEscape};
    case 'q':
      return {ViewerKey::kQuit};
    default:
      return {ViewerKey::kDigit, key - '0'};
  }
}

struct Sequence {
  const char* keys;
  std::int64_t start;
  std::int64_t frame;
  bool paused;
  const char* speed;
};

TEST(ViewerModel, KeySequences) {
  const Sequence table[] = {
      {"", 1, 1, false, "1x"},
      {" ", 1, 1, true, "1x"},
      {"  ", 1, 1, false, "1x"},
      {">", 1, 2, false, "1x"},
      {">>>", 1, 4, false, "1x"},
      {"<", 1, 1, false, "1x"},
      {"<", 50, 49, false, "1x"},
      {"n", 1, 10, false, "1x"},
      {"nn", 1, 40, false, "1x"},
      {"nnnn", 1, 100, true, "1x"},
      {"nnnnn", 1, 100, true, "1x"},
      {"p", 50, 40, false, "1x"},
      {"p", 40, 10, false, "1x"},
      {"pp", 40, 1, false, "1x"},
      {"p", 1, 1, false, "1x"},
      {"e", 1, 100, true, "1x"},
      {"e<", 1, 99, true, "1x"},
      {"e ", 1, 1, false, "1x"},
      {"h", 60, 1, false, "1x"},
      {"g42\n", 1, 42, false, "1x"},
      {"g420\n", 1, 100, true, "1x"},
      {"g0\n", 50, 1, false, "1x"},
      {"g\n", 50, 50, false, "1x"},
      {"g4b5\n", 1, 5, false, "1x"},
      {"g42x", 1, 1, false, "1x"},
      {"g42>", 1, 2, false, "1x"},
      {"g99999999999999999999999\n", 1, 100, true, "1x"},
      {"+", 1, 1, false, "2x"},
      {"++++++++++", 1, 1, false, "64x"},
      {"-", 1, 1, false, "1/2x"},
      {"----------", 1, 1, false, "1/4x"},
      {"+-", 1, 1, false, "1x"},
      {" >>", 1, 3, true, "1x"},
  };
  for (const Sequence& row : table) {
    ViewerModel viewer = Viewer(row.start);
    for (const char* key = row.keys; *key != '\0'; ++key) viewer.Press(Key(*key), 0);
    SCOPED_TRACE(std::string("keys \"") + row.keys + "\" from frame " + std::to_string(row.start));
    EXPECT_EQ(viewer.Frame(), row.frame);
    EXPECT_EQ(viewer.Paused(), row.paused);
    EXPECT_EQ(viewer.SpeedText(), row.speed);
    EXPECT_FALSE(viewer.Quit());
    EXPECT_NE(viewer.StatusLine().find("frame " + std::to_string(row.frame) + " of 100"),
              std::string::npos)
        << viewer.StatusLine();
  }
}

TEST(ViewerModel, PlaysAtTheChosenPaceAndStopsAtTheEnd) {
  ViewerModel viewer = Viewer();
  viewer.Advance(kSecond - 1);
  EXPECT_EQ(viewer.Frame(), 1);
  viewer.Advance(kSecond);
  EXPECT_EQ(viewer.Frame(), 2);
  EXPECT_EQ(viewer.NextFrameDue(), 2 * kSecond);
  // At 4x a frame lasts a quarter of a second.
  viewer.Press(Key('+'), 2 * kSecond);
  viewer.Press(Key('+'), 2 * kSecond);
  viewer.Advance(2 * kSecond + kSecond / 4);
  EXPECT_EQ(viewer.Frame(), 3);
  // Paused, time passes without a frame.
  viewer.Press(Key(' '), 3 * kSecond);
  EXPECT_FALSE(viewer.NextFrameDue());
  viewer.Advance(100 * kSecond);
  EXPECT_EQ(viewer.Frame(), 3);
  // Playing on to the last frame stops there.
  viewer.Press(Key(' '), 100 * kSecond);
  for (std::int64_t t = 100 * kSecond; t < 200 * kSecond; t += kSecond / 4) viewer.Advance(t);
  EXPECT_EQ(viewer.Frame(), 100);
  EXPECT_TRUE(viewer.Paused());
}

TEST(ViewerModel, StatusLine) {
  ViewerModel viewer = Viewer(10);
  EXPECT_EQ(viewer.StatusLine(), "frame 10 of 100  1x  playing  Sorceress Yolva appears, Level 6");
  viewer.Press(Key(' '), 0);
  viewer.Press(Key('>'), 0);
  EXPECT_EQ(viewer.StatusLine(), "frame 11 of 100  1x  paused  Sorceress Yolva appears, Level 6");
  viewer.Press(Key('g'), 0);
  viewer.Press(Key('7'), 0);
  EXPECT_EQ(viewer.StatusLine(), "frame 11 of 100  1x  paused  go to frame: 7_");
  viewer.Press(Key('\n'), 0);
  EXPECT_EQ(viewer.StatusLine(), "frame 7 of 100  1x  paused");
  viewer.Press(Key('e'), 0);
  EXPECT_EQ(viewer.StatusLine(), "frame 100 of 100  1x  paused  The end");
  viewer.Press(Key('q'), 0);
  EXPECT_TRUE(viewer.Quit());
}

}  // namespace
}  // namespace battle::viewer
