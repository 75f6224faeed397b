// The viewer's keys and clock as a state machine: a table of key sequences
// and where each leaves the viewer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "viewer/KeyCard.h"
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
    case '?':
      return {ViewerKey::kKeys};
    case 'o':
      return {ViewerKey::kOther};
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
      // Leading zeros count for nothing, however many.
      {"g0000000000000000000000042\n", 1, 42, false, "1x"},
      {"g000\n", 50, 1, false, "1x"},
      {"g00000000000000000000001000000000000000000000\n", 1, 100, true, "1x"},
      {"+", 1, 1, false, "2x"},
      {"++++++++++", 1, 1, false, "64x"},
      {"-", 1, 1, false, "1/2x"},
      {"----------", 1, 1, false, "1/4x"},
      {"+-", 1, 1, false, "1x"},
      {" >>", 1, 3, true, "1x"},
      // A key of no work of its own leaves a number being typed as it was.
      {"g4o2\n", 1, 42, false, "1x"},
      {"o", 1, 1, false, "1x"},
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

// The game of Viewer() while it is recorded: 30 frames so far, then 60,
// then all 100. Where keys pressed at 30 leave the viewer at each stage, and
// what its status line waits for at 30.
struct WhileRecorded {
  const char* keys;
  std::int64_t start;
  std::int64_t at_30;
  const char* waits_for;
  std::int64_t at_60;
  std::int64_t at_100;
};

TEST(ViewerModel, KeysOnAFilmStillRecorded) {
  const WhileRecorded table[] = {
      {"", 1, 1, "", 1, 1},
      {">", 30, 30, "frame 31", 31, 31},
      {"e", 1, 1, "last frame", 1, 100},
      {"e<", 1, 1, "", 1, 1},
      {"ex", 1, 1, "", 1, 1},
      {"g50\n", 1, 1, "frame 50", 50, 50},
      {"g500\n", 1, 1, "frame 500", 1, 100},
      {"g50\nh", 5, 1, "", 1, 1},
      {"n", 1, 10, "", 10, 10},
      {"nn", 1, 10, "next chapter", 40, 40},
      {"nnn", 1, 10, "next chapter", 40, 40},
      {"p", 25, 10, "", 10, 10},
      // A start beyond what is recorded is waited for, as a link's frame, at the
      // last frame so far.
      {"", 50, 30, "frame 50", 50, 50},
  };
  for (const WhileRecorded& row : table) {
    SCOPED_TRACE(std::string("keys \"") + row.keys + "\" from frame " + std::to_string(row.start));
    ViewerModel viewer(
        30, {{Kind::kBossMet, 10, 5, Opponent::kSorceressYolva}, {Kind::kLevelUp, 10, 6}}, false,
        row.start, 0, true);
    viewer.Press(Key(' '), 0);
    for (const char* key = row.keys; *key != '\0'; ++key) viewer.Press(Key(*key), 0);
    EXPECT_EQ(viewer.Frame(), row.at_30);
    const std::string status = viewer.StatusLine();
    EXPECT_EQ(status.rfind("frame " + std::to_string(row.at_30) + ", recording  1x  paused", 0), 0)
        << status;
    const std::string waits = std::string("waiting for ") + row.waits_for + ", 30 recorded";
    EXPECT_EQ(status.find("waiting for") != std::string::npos, *row.waits_for != '\0') << status;
    if (*row.waits_for != '\0') {
      EXPECT_NE(status.find(waits), std::string::npos) << status;
    }
    viewer.Grow(60, {{Kind::kLevelUp, 40, 7}}, false, false, 0);
    EXPECT_EQ(viewer.Frame(), row.at_60);
    viewer.Grow(100, {{Kind::kDefeat, 70, 7}, {Kind::kEnd, 100, 8}}, true, true, 0);
    EXPECT_EQ(viewer.Frame(), row.at_100);
    EXPECT_FALSE(viewer.Recording());
    EXPECT_FALSE(viewer.WaitsForRecording());
    EXPECT_EQ(viewer.StatusLine().rfind("frame " + std::to_string(row.at_100) + " of 100  ", 0), 0)
        << viewer.StatusLine();
  }
}

// Playing catches up with the recording: it waits at the last frame so far
// (no frame due, the pace kept) and plays on as more comes, until the end.
TEST(ViewerModel, PlayingWaitsForTheRecording) {
  ViewerModel viewer(30, {}, false, 1, 0, true);
  for (int i = 0; i < 10; ++i) viewer.Press(Key('+'), 0);
  for (std::int64_t t = 0; t <= 10 * kSecond; t += kSecond / 100) viewer.Advance(t);
  EXPECT_EQ(viewer.Frame(), 30);
  EXPECT_FALSE(viewer.Paused());
  EXPECT_TRUE(viewer.WaitsForRecording());
  EXPECT_FALSE(viewer.NextFrameDue());
  // Paused there, Space plays on from there: the film has not ended.
  viewer.Press(Key(' '), 10 * kSecond);
  EXPECT_FALSE(viewer.WaitsForRecording());
  viewer.Press(Key(' '), 10 * kSecond);
  EXPECT_EQ(viewer.Frame(), 30);
  viewer.Grow(60, {}, false, false, 10 * kSecond);
  for (std::int64_t t = 10 * kSecond; t <= 20 * kSecond; t += kSecond / 100) viewer.Advance(t);
  EXPECT_EQ(viewer.Frame(), 60);
  viewer.Grow(100, {{Kind::kEnd, 100, 8}}, true, false, 20 * kSecond);
  for (std::int64_t t = 20 * kSecond; t <= 30 * kSecond; t += kSecond / 100) viewer.Advance(t);
  EXPECT_EQ(viewer.Frame(), 100);
  EXPECT_TRUE(viewer.Paused());
  EXPECT_EQ(viewer.ChapterText(), "End of recording");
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
  EXPECT_EQ(viewer.StatusLine(),
            "frame 10 of 100  1x  playing  Sorceress Yolva appears, Level 6  ? keys");
  viewer.Press(Key(' '), 0);
  viewer.Press(Key('>'), 0);
  EXPECT_EQ(viewer.StatusLine(),
            "frame 11 of 100  1x  paused  Sorceress Yolva appears, Level 6  ? keys");
  viewer.Press(Key('g'), 0);
  viewer.Press(Key('7'), 0);
  EXPECT_EQ(viewer.StatusLine(), "frame 11 of 100  1x  paused  go to frame: 7_  ? keys");
  viewer.Press(Key('\n'), 0);
  EXPECT_EQ(viewer.StatusLine(), "frame 7 of 100  1x  paused  ? keys");
  // The card leaves the line as it was.
  viewer.Press(Key('?'), 0);
  EXPECT_EQ(viewer.StatusLine(), "frame 7 of 100  1x  paused  ? keys");
  viewer.Press(Key('o'), 0);
  viewer.Press(Key('e'), 0);
  EXPECT_EQ(viewer.StatusLine(), "frame 100 of 100  1x  paused  The end  ? keys");
  viewer.Press(Key('q'), 0);
  EXPECT_TRUE(viewer.Quit());
}

TEST(ViewerModel, ChannelStatusNamesGameKeepsKeys) {
  ViewerModel viewer = Viewer(12);
  EXPECT_EQ(viewer.StatusLine("seed 123 longest", 3, 7),
            "game 3 of 7, frame 12 of 100  1x  playing  seed 123 longest  ? keys");
  // Too long a label is cut short at the end of a word, not the hint: a
  // seed shows whole or not at all.
  ViewerModel longer(10000, {}, true, 1234, 0);
  const std::string label = "seed 12883872826046839500 highest level";
  EXPECT_EQ(longer.StatusLine(label, 3, 7),
            "game 3 of 7, frame 1234 of 10000  1x  playing  seed 12883872826046839500  ? keys");
  longer.Press(Key('-'), 0);
  EXPECT_EQ(longer.StatusLine(label, 3, 7),
            "game 3 of 7, frame 1234 of 10000  1/2x  playing  seed  ? keys");
  EXPECT_EQ(longer.StatusLine(std::string(100, 'x'), 3, 7),
            "game 3 of 7, frame 1234 of 10000  1/2x  playing  ? keys");
}

struct CardCase {
  const char* keys;
  bool card;
  std::int64_t frame;
  bool paused;
  bool quit;
};

TEST(ViewerModel, KeyCardUntilNextKeyOnlyClosesIt) {
  const CardCase table[] = {
      {"?", true, 1, false, false},
      {" ?", true, 1, true, false},
      {"??", false, 1, false, false},
      {"?>", false, 1, false, false},
      {"?>>", false, 2, false, false},
      {"? ", false, 1, false, false},
      {"?e", false, 1, false, false},
      {"?o", false, 1, false, false},
      {"?x", false, 1, false, false},
      // The card gives up a number being typed; its digits close it.
      {"g4?", true, 1, false, false},
      {"g4?2\n", false, 1, false, false},
      // q quits even under the card: a closed window comes as q.
      {"?q", false, 1, false, true},
  };
  for (const CardCase& row : table) {
    ViewerModel viewer = Viewer();
    for (const char* key = row.keys; *key != '\0'; ++key) viewer.Press(Key(*key), 0);
    SCOPED_TRACE(std::string("keys \"") + row.keys + "\"");
    EXPECT_EQ(viewer.KeyCardShown(), row.card);
    EXPECT_EQ(viewer.Frame(), row.frame);
    EXPECT_EQ(viewer.Paused(), row.paused);
    EXPECT_EQ(viewer.Quit(), row.quit);
  }
}

TEST(ViewerModel, FilmPlaysOnUnderTheKeyCard) {
  ViewerModel viewer = Viewer();
  viewer.Press(Key('?'), 0);
  for (std::int64_t t = 1; t <= 3; ++t) viewer.Advance(t * kSecond);
  EXPECT_EQ(viewer.Frame(), 4);
  EXPECT_TRUE(viewer.KeyCardShown());
  EXPECT_EQ(viewer.NextFrameDue(), 4 * kSecond);
}

std::string Row(const Page& page, int row) {
  std::string text;
  for (int column = 0; column < TextGrid::kColumns; ++column) {
    text += page[static_cast<std::size_t>(row * TextGrid::kColumns + column)].character;
  }
  return text;
}

bool SameCell(const TextGrid::Cell& a, const TextGrid::Cell& b) {
  return a.character == b.character && a.color == b.color;
}

bool SamePage(const Page& a, const Page& b) {
  return std::equal(a.begin(), a.end(), b.begin(), SameCell);
}

// Whether a row of the page holds the text.
bool Holds(const Page& page, std::string_view text) {
  for (int row = 0; row < TextGrid::kRows; ++row) {
    if (Row(page, row).find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(ViewerModel, KeyCardIsDrawnOverACopyOfThePage) {
  // A page full of dim dots, so that whatever the card leaves shows.
  Page frame;
  frame.fill(TextGrid::Cell{'.', 8});
  ViewerModel viewer = Viewer();
  EXPECT_TRUE(SamePage(viewer.PageToShow(frame), frame));
  viewer.Press(Key('?'), 0);
  const Page shown = viewer.PageToShow(frame);
  for (const std::string_view line : kKeyCardLines) EXPECT_TRUE(Holds(shown, line)) << line;
  // The card is a box of white on black in the middle rows; the rows above
  // and below it, and the columns beside it, are the page's.
  int first = -1;
  int last = -1;
  for (int row = 0; row < TextGrid::kRows; ++row) {
    if (std::equal(shown.begin() + row * TextGrid::kColumns,
                   shown.begin() + (row + 1) * TextGrid::kColumns,
                   frame.begin() + row * TextGrid::kColumns, SameCell)) {
      continue;
    }
    if (first < 0) first = row;
    last = row;
  }
  ASSERT_GE(first, 1);
  EXPECT_LE(last, TextGrid::kRows - 2);
  EXPECT_LE(std::abs((first + last) - (TextGrid::kRows - 1)), 1);
  const std::string top = Row(shown, first);
  const std::size_t left = top.find('+');
  const std::size_t right = top.rfind('+');
  EXPECT_EQ(top.substr(left, right - left + 1), "+" + std::string(right - left - 1, '-') + "+");
  for (int row = 0; row < TextGrid::kRows; ++row) {
    for (int column = 0; column < TextGrid::kColumns; ++column) {
      const auto index = static_cast<std::size_t>(row * TextGrid::kColumns + column);
      const bool inside = row >= first && row <= last && static_cast<std::size_t>(column) >= left &&
                          static_cast<std::size_t>(column) <= right;
      if (!inside) {
        ASSERT_TRUE(SameCell(shown[index], frame[index])) << row << "," << column;
      } else if (!shown[index].IsBlank()) {
        ASSERT_EQ(shown[index].color, 15) << row << "," << column;
      }
    }
  }
  // Closed, the page is the frame again.
  viewer.Press(Key('o'), 0);
  EXPECT_TRUE(SamePage(viewer.PageToShow(frame), frame));
  // Where q is no key, the card does not name it.
  viewer.SetQuitKey(false);
  viewer.Press(Key('?'), 0);
  EXPECT_FALSE(Holds(viewer.PageToShow(frame), kKeyCardLines[kQuitLine]));
  EXPECT_TRUE(Holds(viewer.PageToShow(frame), "these keys"));
}

}  // namespace
}  // namespace battle::viewer
