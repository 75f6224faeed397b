// battle-sim's command line as a user meets it: the exact line each mistake
// gets, --help wrapped to the width it is given, and --help and --version to
// a full disk.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "sim/SimOptions.h"
#include "tests/support/SimRun.h"

namespace battle::sim::test {
namespace {

// One refused command line and the line it must get. The message is compared whole, so a change of
// wording in the program needs the same change in the table below.
struct BadCommandLine {
  // Without the program's name, as RunBattleSim takes them. An empty list is a case too: the
  // program started with nothing to do.
  std::vector<std::string> arguments;
  // The whole of stderr, without "battle-sim: " and the newline.
  std::string message;
};

// Joins the arguments for a failure message, so that the failing row of a table can be found.
// {"--games", "0"} gives " --games 0".
std::string Shown(const std::vector<std::string>& arguments) {
  std::string shown;
  for (const std::string& argument : arguments) {
    // Each argument brings its own space in front, so an empty argument still shows, as two spaces
    // in a row or one at the end.
    shown += ' ';
    // At most 40 bytes of each argument: append stops at the end of a shorter one, and a long path
    // does not flood the message.
    shown.append(argument, 0, 40);
  }
  return shown;
}

// Runs the program itself on each bad line and checks the status, stdout and the whole of stderr.
// The checks are EXPECTs, so one wrong message does not hide the rows after it.
TEST(CommandLineErrorTest, BadArgumentOneLineStatusTwo) {
  // Held for the whole test: files are written here while the table is built, and the runs that
  // name them come afterwards.
  const ScratchDirectory files;
  // A random file with nothing wrong in it, by the rules the last rows check. Rows that name it
  // are therefore refused for their mix of options, not for the file.
  const std::string good = files.Write("good.random", "1\n2\n");
  const std::string& dir = files.Path();
  // The upper end is 2^64 - 1. The table tries the number one above it, which must be refused and
  // not wrap round to 0.
  const std::string seed_range = "is not a whole number from 0 to 18446744073709551615";
  // Shared by the message for an empty command line and the one for two modes at once, so a new
  // mode is added here once. The order counts: a clash names its two modes in this order, not as
  // typed, so "--lines --terminal" is told as "--terminal and --lines".
  const std::string every_mode =
      "--trace, --games N, --window, --terminal, --lines, --record OUT, --watch, --notable N, "
      "--channel";
  const std::string compare = "--compare A.json B.json";
  const std::string merge = "--merge A.json B.json ...";
  // The tail of a clash message, put after the names of the two modes, hence the space at its
  // start.
  const std::string choose =
      " do not go together: choose one of " + every_mode + ", " + compare + " and " + merge;
  // The limit is 2^29 - 1, written 536870911 or 0x1fffffff. The rows below try 0x20000000, one
  // above it, and 0, one below the lowest.
  const std::string not_a_window = " is not a window id (1 to 536870911, or 0x1 to 0x1fffffff)";
  // Also a tail after two option names, for two places given to one channel.
  const std::string one_place = " do not go together: the viewer shows in one place";
  // Some rows turn on arithmetic. A pause of 600000 ms at speed 0.5 lasts 1200000 ms, over the
  // limit though each value alone is in range. The top --first-game, 9223372036853775807, plus the
  // largest --games, 1000000, is just 2^63 - 1. The bytes c2 9b are valid UTF-8 yet a control
  // code, so they too must come out escaped; their literal is split because "\x9b2" would be read
  // as one escape.
  const std::vector<BadCommandLine> cases = {
      // What the parser itself would word: unknown, stray, repeated, missing.
      {{}, "nothing to do: give " + every_mode + ", " + compare + " or " + merge + " (see --help)"},
      {{"--bogus"}, "--bogus: no such option (see --help)"},
      {{"--bogus=3", "--trace"}, "--bogus: no such option (see --help)"},
      {{"-x"}, "-x: no such option (see --help)"},
      {{"stray"}, "\"stray\": an argument outside any option (see --help)"},
      {{"--trace", "--seed", "1", "7"}, "\"7\": an argument outside any option (see --help)"},
      {{"--", "--trace"}, "\"--trace\": an argument outside any option (see --help)"},
      {{"--trace", "--seed", "1", "--seed", "2"}, "--seed is given more than once"},
      {{"--trace", "--trace", "--seed", "1"}, "--trace is given more than once"},
      {{"--games", "2", "--json", "--json"}, "--json is given more than once"},
      {{"--trace", "--seed"}, "--seed needs a value S"},
      {{"--trace", "--seed", "--pauses", "3"}, "--seed needs a value S"},
      {{"--trace", "--seed="}, "--seed needs a value S"},
      {{"--trace", "--random-file"}, "--random-file needs a value FILE"},
      {{"--trace", "--random-file", ""}, "--random-file needs a value FILE"},
      {{"--games"}, "--games needs a value N"},
      {{"--json=1", "--games", "2"}, "--json: takes no value (got \"1\")"},
      {{"--overwrite=1", "--record", "g.cast", "--seed", "2"},
       "--overwrite: takes no value (got \"1\")"},
      // Values.
      {{"--trace", "--seed", "-1"}, "--seed: \"-1\" " + seed_range},
      {{"--trace", "--seed", "18446744073709551616"},
       "--seed: \"18446744073709551616\" " + seed_range},
      {{"--trace", "--seed", "12x"}, "--seed: \"12x\" " + seed_range},
      {{"--trace", "--seed", "0x10"}, "--seed: \"0x10\" " + seed_range},
      {{"--trace", "--seed", " 5"}, "--seed: \" 5\" " + seed_range},
      {{"--trace", "--seed", "1", "--pauses", "0"},
       "--pauses: \"0\" is not a whole number from 1 to 9223372036854775807"},
      {{"--games", "0"}, "--games: \"0\" is not a whole number from 1 to 1000000"},
      {{"--games", "-3"}, "--games: \"-3\" is not a whole number from 1 to 1000000"},
      {{"--games", "2.5"}, "--games: \"2.5\" is not a whole number from 1 to 1000000"},
      {{"--games", "2", "--jobs", "0"}, "--jobs: \"0\" is not a whole number from 1 to 4096"},
      {{"--games", "2", "--max-battles", "0"},
       "--max-battles: \"0\" is not a whole number from 1 to 9223372036854775807"},
      {{"--window", "--seed", "1", "--pause-ms", "3600001"},
       "--pause-ms: \"3600001\" is not a whole number from 0 to 3600000"},
      // Values with control codes or bytes that are not UTF-8 are shown
      // escaped, so that none reaches the terminal as a code.
      {{"--trace", "--seed", "1\x1b]0;PWN\a\x1b[2J"},
       R"(--seed: "1\x1b]0;PWN\x07\x1b[2J" )" + seed_range},
      {{"--games", "2\n3"}, R"(--games: "2\n3" is not a whole number from 1 to 1000000)"},
      {{"--notable",
        "\xc2\x9b"
        "2J"},
       R"(--notable: "\xc2\x9b2J" is not a whole number from 1 to 1000000)"},
      {{"--watch", "--seed", "1", "--max-pauses", "\xff"},
       R"(--max-pauses: "\xff" is not a whole number from 1 to 1000000)"},
      {{"--window", "--seed", "1", "--pause-ms", "5\r"},
       R"(--pause-ms: "5\r" is not a whole number from 0 to 3600000)"},
      {{"--record", "-", "--format", "\x1b[31mgif", "--seed", "1"},
       R"(--format: "\x1b[31mgif" is not cast, gif, png, svg or txt)"},
      {{"--record", "-", "--format", "txt", "--seed", "1", "--speed", "\t"},
       R"(--speed: "\t" is not a number from 0.25 to 64)"},
      {{"--x\x1b[2J"}, R"("--x\x1b[2J": no such option (see --help))"},
      {{"--trace", "--seed", "1", "\x07"},
       R"("\x07": an argument outside any option (see --help))"},
      // Modes and the options that go with them.
      {{"--trace"}, "--trace needs exactly one of --random-file FILE and --seed S"},
      {{"--trace", "--seed", "1", "--random-file", good},
       "--trace needs exactly one of --random-file FILE and --seed S"},
      {{"--window"}, "--window needs exactly one of --random-file FILE and --seed S"},
      {{"--lines", "--pause-ms", "0"},
       "--lines needs exactly one of --random-file FILE and --seed S"},
      {{"--lines", "--seed", "1", "--max-pauses", "3"},
       "--max-pauses goes with --watch, --notable or --channel, not --lines"},
      {{"--lines", "--terminal", "--seed", "1"}, "--terminal and --lines" + choose},
      {{"--trace", "--games", "3", "--seed", "1"}, "--trace and --games" + choose},
      {{"--window", "--terminal", "--seed", "1"}, "--window and --terminal" + choose},
      {{"--trace", "--seed", "1", "--jobs", "2"},
       "--jobs goes with --games, --notable or --channel, not --trace"},
      {{"--trace", "--seed", "1", "--pause-ms", "5"},
       "--pause-ms goes with --window, --terminal, --lines, --record or --channel, not --trace"},
      {{"--trace", "--seed", "1", "--to", "5"}, "--to goes with --record, not --trace"},
      {{"--record"}, "--record needs a value OUT"},
      {{"--trace", "--seed", "1", "--speed", "2"}, "--speed goes with --record, not --trace"},
      {{"--watch", "--seed", "1", "--loop"}, "--loop goes with --record, not --watch"},
      // --record's own values.
      {{"--record", "g.gif", "--seed", "1", "--speed", "0.2"},
       "--speed: \"0.2\" is not a number from 0.25 to 64"},
      {{"--record", "g.gif", "--seed", "1", "--speed", "64.5"},
       "--speed: \"64.5\" is not a number from 0.25 to 64"},
      {{"--record", "g.gif", "--seed", "1", "--speed", "1e1"},
       "--speed: \"1e1\" is not a number from 0.25 to 64"},
      {{"--record", "g.gif", "--seed", "1", "--speed", ".5"},
       "--speed: \".5\" is not a number from 0.25 to 64"},
      {{"--record", "g.gif", "--seed", "1", "--speed", "nan"},
       "--speed: \"nan\" is not a number from 0.25 to 64"},
      {{"--record", "g.gif", "--seed", "1", "--speed", "-2"},
       "--speed: \"-2\" is not a number from 0.25 to 64"},
      // Any value out of --record's range is told that range.
      {{"--record", "g.gif", "--seed", "1", "--pause-ms", "-5"},
       "--pause-ms: with --record, \"-5\" is not a whole number from 0 to 600000"},
      {{"--pause-ms", "600001", "--record", "g.gif", "--seed", "1"},
       "--pause-ms: with --record, \"600001\" is not a whole number from 0 to 600000"},
      {{"--record", "g.gif", "--seed", "1", "--pause-ms", "3600001"},
       "--pause-ms: with --record, \"3600001\" is not a whole number from 0 to 600000"},
      {{"--record", "g.gif", "--seed", "1", "--pause-ms", "600000", "--speed", "0.5"},
       "--pause-ms 600000 at --speed 0.5 makes a pause longer than 600000 ms"},
      {{"--record", "g.cast", "--seed", "1", "--loop"},
       "--loop is for a GIF recording, which plays once without it"},
      {{"--loop=yes", "--record", "g.gif", "--seed", "2"}, "--loop: takes no value (got \"yes\")"},
      {{"--record", "g.gif", "--seed", "1", "--from", "chapter x"},
       R"(--from "chapter x": "x" is not a whole number from 1 to 2147483647)"},
      {{"--record", "g.gif", "--seed", "1", "--from", "-3"},
       "--from: \"-3\" is not a whole number from 1 to 9223372036854775807"},
      {{"--record", "g.gif", "--seed", "1", "--to", " "},
       "--to needs a frame, \"chapter N\" or a chapter's title"},
      {{"--record", "g.gif", "--seed", "1", "--from", "9", "--to", "3"},
       "--to 3 comes before --from 9"},
      {{"--record", "g.png", "--seed", "1"}, "a .png is one frame: give --at N"},
      {{"--record", "g.svg", "--seed", "1", "--to", "5"},
       "an .svg is one frame: give --at N, not --from or --to"},
      {{"--record", "g.png", "--seed", "1", "--from", "3"},
       "a .png is one frame: give --at N, not --from or --to"},
      {{"--record", "g.gif", "--seed", "1", "--at", "3"},
       "--at is for a still (.png, .svg); a recording takes --from and --to"},
      {{"--record", "g.cast", "--seed", "1", "--scale", "2"},
       "--scale is for a still (.png, .svg); a recording takes --from and --to"},
      {{"--record", "g.png", "--seed", "1", "--at", "3", "--scale", "17"},
       "--scale: \"17\" is not a whole number from 1 to 16"},
      {{"--record", "g.png", "--seed", "1", "--at", "3", "--scale", "0"},
       "--scale: \"0\" is not a whole number from 1 to 16"},
      {{"--record", "g.png", "--seed", "1", "--at", "0"},
       "--at: \"0\" is not a whole number from 1 to 9223372036854775807"},
      {{"--trace", "--seed", "1", "--at", "3"}, "--at goes with --record, not --trace"},
      {{"--window", "--seed", "1", "--pauses", "2"}, "--pauses goes with --trace, not --window"},
      {{"--games", "2", "--random-file", good},
       "--random-file goes with --trace, --window, --terminal, --lines, --record or --watch, not "
       "--games"},
      // The viewer of one game, the notable games and their channel.
      {{"--watch"}, "--watch needs exactly one of --random-file FILE and --seed S"},
      {{"--watch", "--terminal", "--seed", "1", "--random-file", good},
       "--watch needs exactly one of --random-file FILE and --seed S"},
      {{"--watch", "--seed", "1", "--jobs", "2"},
       "--jobs goes with --games, --notable or --channel, not --watch"},
      {{"--watch", "--seed", "1", "--pause-ms", "5"},
       "--pause-ms goes with --window, --terminal, --lines, --record or --channel, not --watch"},
      {{"--notable", "5", "--random-file", good},
       "--random-file goes with --trace, --window, --terminal, --lines, --record or --watch, not "
       "--notable"},
      {{"--channel", "--max-battles", "5"}, "--max-battles goes with --games, not --channel"},
      // Where the channel shows, and its pace.
      {{"--channel", "--window-id", "0x"}, "--window-id: \"0x\"" + not_a_window},
      {{"--channel", "--window-id", "0x20000000"}, "--window-id: \"0x20000000\"" + not_a_window},
      {{"--channel", "--window-id", "0"}, "--window-id: \"0\"" + not_a_window},
      {{"--channel", "--window-id", "12g"}, "--window-id: \"12g\"" + not_a_window},
      {{"--channel", "--window-id"}, "--window-id needs a value ID"},
      {{"--channel", "--window-id", "12", "--root"}, "--window-id and --root" + one_place},
      {{"--channel", "--terminal", "--fullscreen"}, "--terminal and --fullscreen" + one_place},
      {{"--channel", "--root", "--display-index", "1"}, "--root and --display-index" + one_place},
      {{"--channel", "--pause-ms", "0"},
       "--pause-ms: with --channel, \"0\" is not a whole number from 1 to 3600000"},
      {{"--channel", "--pause-ms", "-1"},
       "--pause-ms: with --channel, \"-1\" is not a whole number from 1 to 3600000"},
      {{"--channel", "--display-index", "256"},
       "--display-index: \"256\" is not a whole number from 0 to 255"},
      {{"--watch", "--seed", "1", "--root"}, "--root goes with --channel, not --watch"},
      {{"--notable", "5", "--fullscreen"},
       "--fullscreen goes with --watch or --channel, not --notable"},
      {{"--json", "--notable", "3"}, "--json goes with --games or --merge, not --notable"},
      {{"--trace", "--seed", "1", "--overwrite"},
       "--overwrite goes with --games, --record or --merge, not --trace"},
      {{"--games", "3", "--max-pauses", "5"},
       "--max-pauses goes with --watch, --notable or --channel, not --games"},
      // --terminal and --notable N are modes of their own unless a mode that
      // takes them is given too.
      {{"--notable", "5", "--terminal"}, "--terminal and --notable" + choose},
      {{"--watch", "--channel", "--seed", "1"}, "--watch and --channel" + choose},
      {{"--watch", "--seed", "1", "--trace"}, "--trace and --watch" + choose},
      {{"--window", "--terminal", "--watch", "--seed", "1"}, "--window and --watch" + choose},
      {{"--notable", "2", "--games", "2"}, "--games and --notable" + choose},
      {{"--notable"}, "--notable needs a value N"},
      {{"--channel", "--notable", "--seed", "1"}, "--notable needs a value N"},
      {{"--watch", "--seed", "1", "--max-pauses"}, "--max-pauses needs a value N"},
      {{"--notable", "x"}, "--notable: \"x\" is not a whole number from 1 to 1000000"},
      {{"--notable", "0"}, "--notable: \"0\" is not a whole number from 1 to 1000000"},
      {{"--channel", "--notable", "1000001"},
       "--notable: \"1000001\" is not a whole number from 1 to 1000000"},
      {{"--watch", "--seed", "1", "--max-pauses", "0"},
       "--max-pauses: \"0\" is not a whole number from 1 to 1000000"},
      {{"--notable", "5", "--max-pauses", "1000001"},
       "--max-pauses: \"1000001\" is not a whole number from 1 to 1000000"},
      {{"--channel", "--jobs", "4097"}, "--jobs: \"4097\" is not a whole number from 1 to 4096"},
      {{"--watch", "--seed", "-1"}, "--seed: \"-1\" " + seed_range},
      {{"--watch", "--seed", "1", "--x"}, "--x: no such option (see --help)"},
      {{"--watch", "--seed", "1", "100", "--pause-ms"},
       "\"100\": an argument outside any option (see --help)"},
      {{"--channel", "--channel"}, "--channel is given more than once"},
      {{"--watch", "--seed", "1", "--terminal", "--terminal"},
       "--terminal is given more than once"},
      {{"--channel", "--notable", "3", "--notable", "4"}, "--notable is given more than once"},
      // Two files to compare, no more, no fewer, and nothing else.
      {{"--compare"}, "--compare takes two files, A.json B.json, once"},
      {{"--compare", "a.json"}, "--compare takes two files, A.json B.json, once"},
      {{"--compare", "a", "b", "c"}, "--compare takes two files, A.json B.json, once"},
      {{"--compare", "a", "b", "--compare", "a", "b"},
       "--compare takes two files, A.json B.json, once"},
      {{"--compare", "a", ""}, "--compare takes two files, A.json B.json, once"},
      {{"--compare", "a", "b", "--seed", "1"},
       "--seed goes with --trace, --games, --window, "
       "--terminal, --lines, --record, --watch, --notable or --channel, not --compare"},
      {{"--games", "5", "--compare", "a", "b"}, "--games and --compare" + choose},
      // Shards and their merge.
      {{"--merge"}, "--merge takes one or more files, A.json B.json ..."},
      {{"--merge", "a", ""}, "--merge takes one or more files, A.json B.json ..."},
      {{"--merge", "a", "--seed", "1"},
       "--seed goes with --trace, --games, --window, "
       "--terminal, --lines, --record, --watch, --notable or --channel, not --merge"},
      {{"--merge", "a", "--first-game", "2"}, "--first-game goes with --games, not --merge"},
      {{"--notable", "5", "--first-game", "2"}, "--first-game goes with --games, not --notable"},
      {{"--games", "5", "--first-game", "-1"},
       "--first-game: \"-1\" is not a whole number from 0 to 9223372036853775807"},
      {{"--games", "5", "--first-game", "9223372036853775808"},
       "--first-game: \"9223372036853775808\" is not a whole number from 0 to "
       "9223372036853775807"},
      {{"--merge", "a", "--compare", "a", "b"}, "--compare and --merge" + choose},
      {{"--games", "2", "--report", "r.htm"}, "--report \"r.htm\": the name must end in .html"},
      {{"--merge", "a", "--report", "/tmp/.html"},
       "--report \"/tmp/.html\": the name must end in .html"},
      {{"--games", "2", "--overwrite"}, "--overwrite needs --report FILE.html here"},
      {{"--trace", "--seed", "1", "--report", "r.html"},
       "--report goes with --games or --merge, not --trace"},
      // Random files, read before anything is shown.
      {{"--trace", "--random-file", dir + "/missing"}, dir + "/missing: No such file or directory"},
      {{"--watch", "--random-file", dir + "/missing"}, dir + "/missing: No such file or directory"},
      {{"--trace", "--random-file", dir}, dir + ": is a directory"},
      {{"--window", "--random-file", files.Write("short", "x\n1\n")},
       dir + "/short:1: not a whole number: \"x\""},
      {{"--trace", "--random-file", files.Write("gap", "\n1\n2\n")}, dir + "/gap:1: empty line"},
      {{"--trace", "--random-file", files.Write("big", "16777216\n")},
       dir + "/big:1: out of range 0 to 16777215: \"16777216\""},
  };
  // Each row is a process of its own, so no row can leave state behind for the next.
  for (const BadCommandLine& bad : cases) {
    // Should a bad line get through, no window opens and nothing waits.
    const SimRun run = RunBattleSim(
        bad.arguments, {.deadline = std::chrono::seconds(10), .without_display = true});
    // A line let through by mistake could start a long game; the deadline turns that into a
    // failure here instead of a test that does not return.
    EXPECT_FALSE(run.hung) << Shown(bad.arguments);
    // Status 2 marks a refused command line. It differs from 1, which the full disk test at the
    // end expects when output cannot be written.
    EXPECT_EQ(run.exit_status, 2) << Shown(bad.arguments);
    // A refusal must leave stdout empty, so that a script reading the output does not take an
    // error for a result.
    EXPECT_EQ(run.out, "") << Shown(bad.arguments);
    // Equality, not a search: a second line, a missing newline or a usage text added to the
    // message fails the row.
    EXPECT_EQ(run.err, "battle-sim: " + bad.message + "\n") << Shown(bad.arguments);
  }
  // The window a screen saver daemon names.
  const SimRun saver = RunBattleSim({"--channel"}, {.deadline = std::chrono::seconds(10),
                                                    .without_display = true,
                                                    .environment = {"XSCREENSAVER_WINDOW=junk"}});
  // "--channel" alone is a good line, so the refusal comes from the environment value, and it
  // counts as a usage mistake like the rows above.
  EXPECT_EQ(saver.exit_status, 2);
  // The same range text as for --window-id, but the label is the variable's name, since the user
  // typed no such option.
  EXPECT_EQ(saver.err, "battle-sim: XSCREENSAVER_WINDOW: \"junk\"" + not_a_window + "\n");
}

// What a good viewer line reads into, and the defaults of what it leaves out.
struct ViewerLine {
  // Without the program's name; the test puts it in front.
  std::vector<std::string> arguments;
  // Not always the first mode named: "--terminal --notable 6 --channel" reads as the channel, with
  // the other two as its options.
  SimMode mode;
  // Filled by position in the table, so a member added to or moved within ViewerOptions shifts the
  // values of each row.
  ViewerOptions viewer;
};

// Calls the parser in this process instead of starting the program, so that the options it makes
// can be compared one by one.
TEST(CommandLineErrorTest, ViewerModeOptions) {
  // Handed to the parser as the number of cores, which makes the expected default of --jobs the
  // same on each machine. The row with "--jobs 3" shows that a given value wins.
  constexpr int kCores = 5;
  // What max_pauses must be when the line has no --max-pauses.
  constexpr std::int64_t kFrames = 100'000;
  // The viewer options: random file, seed, terminal, max pauses, games, jobs,
  // place (fullscreen, screen, window id, root) and pace.
  const ViewerPlace own;
  // In a row without those options, the first 1000 is the number of games and the last the pace in
  // milliseconds. The id 0x2A must read as 42, and 536870911 is the largest id allowed. The test
  // writes no file "f": parsing has to keep the name and leave the reading for later.
  const std::vector<ViewerLine> cases = {
      {{"--watch", "--seed", "7"},
       SimMode::kWatch,
       {std::nullopt, 7, false, kFrames, 1000, kCores, own, 1000}},
      {{"--watch", "--random-file", "f", "--terminal", "--max-pauses", "50"},
       SimMode::kWatch,
       {"f", 0, true, 50, 1000, kCores, own, 1000}},
      {{"--watch", "--seed", "7", "--fullscreen", "--display-index", "1"},
       SimMode::kWatch,
       {std::nullopt, 7, false, kFrames, 1000, kCores, {true, 1, std::nullopt, false}, 1000}},
      {{"--notable", "40"},
       SimMode::kNotable,
       {std::nullopt, 0, false, kFrames, 40, kCores, own, 1000}},
      {{"--max-pauses", "9", "--jobs", "3", "--notable", "40", "--seed", "2"},
       SimMode::kNotable,
       {std::nullopt, 2, false, 9, 40, 3, own, 1000}},
      {{"--channel"},
       SimMode::kChannel,
       {std::nullopt, 0, false, kFrames, 1000, kCores, own, 1000}},
      {{"--terminal", "--notable", "6", "--channel", "--pause-ms", "250"},
       SimMode::kChannel,
       {std::nullopt, 0, true, kFrames, 6, kCores, own, 250}},
      {{"--channel", "--window-id", "0x2A", "--seed", "4"},
       SimMode::kChannel,
       {std::nullopt, 4, false, kFrames, 1000, kCores, {false, std::nullopt, 42, false}, 1000}},
      {{"--channel", "--window-id", "536870911", "--seed", "4"},
       SimMode::kChannel,
       {std::nullopt,
        4,
        false,
        kFrames,
        1000,
        kCores,
        {false, std::nullopt, 0x1FFFFFFF, false},
        1000}},
      {{"--channel", "--root", "--seed", "4", "--pause-ms", "1"},
       SimMode::kChannel,
       {std::nullopt,
        4,
        false,
        kFrames,
        1000,
        kCores,
        {false, std::nullopt, std::nullopt, true},
        1}},
  };
  // These rows run before XSCREENSAVER_WINDOW is set further down. With it set, the plain
  // "--channel" row would get that window and a seed of its own, and fail.
  for (const ViewerLine& line : cases) {
    // The parser takes its arguments as main gets them, with the program's name first.
    std::vector<const char*> argv = {"battle-sim"};
    // The pointers lead into the strings of the table, which outlive the call. The loop variable
    // must stay a reference: with a copy, each pointer would dangle after its turn.
    for (const std::string& argument : line.arguments) argv.push_back(argument.c_str());
    // Gives either SimOptions or a CommandLineExit that carries an error line, so the result must
    // be asked which one it holds.
    const auto parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), kCores);
    // Null when the line was refused. Otherwise it points into parsed, and is good only within
    // this turn of the loop.
    const auto* options = std::get_if<SimOptions>(&parsed);
    // ASSERT, because the checks below read through the pointer. The text after it is evaluated
    // only on failure, when the other alternative is the one held, so std::get does not throw.
    ASSERT_NE(options, nullptr) << Shown(line.arguments) << ": "
                                << std::get<CommandLineExit>(parsed).error_line;
    EXPECT_EQ(options->mode, line.mode) << Shown(line.arguments);
    const ViewerOptions& got = options->viewer;
    // Compared member by member, so that a failure names the value that is wrong. A new member of
    // ViewerOptions is not checked until it gets a line here. Without --random-file the name is
    // nullopt, not an empty string.
    EXPECT_EQ(got.random_file, line.viewer.random_file) << Shown(line.arguments);
    // A row without --seed expects 0, so the options alone do not tell a missing seed from "--seed
    // 0".
    EXPECT_EQ(got.seed, line.viewer.seed) << Shown(line.arguments);
    EXPECT_EQ(got.terminal, line.viewer.terminal) << Shown(line.arguments);
    EXPECT_EQ(got.max_pauses, line.viewer.max_pauses) << Shown(line.arguments);
    EXPECT_EQ(got.games, line.viewer.games) << Shown(line.arguments);
    EXPECT_EQ(got.jobs, line.viewer.jobs) << Shown(line.arguments);
    // The four members of the place follow. A row that names no place expects those of a default
    // ViewerPlace.
    EXPECT_EQ(got.place.fullscreen, line.viewer.place.fullscreen) << Shown(line.arguments);
    EXPECT_EQ(got.place.display_index, line.viewer.place.display_index) << Shown(line.arguments);
    // Optional, so that no window given stays apart from a number; 0 itself is refused as an id in
    // the test above.
    EXPECT_EQ(got.place.window_id, line.viewer.place.window_id) << Shown(line.arguments);
    EXPECT_EQ(got.place.root, line.viewer.place.root) << Shown(line.arguments);
    EXPECT_EQ(got.pause_ms, line.viewer.pause_ms) << Shown(line.arguments);
  }
  // A screen saver daemon's window, when the line names no place, and a game
  // of its own each time it starts the channel.
  ASSERT_EQ(setenv("XSCREENSAVER_WINDOW", "0x400007", 1), 0);
  const char* const saver[] = {"battle-sim", "--channel"};
  // The same line is parsed twice on purpose: the two seeds are compared below.
  const auto once = ParseCommandLine(2, saver, kCores);
  const auto again = ParseCommandLine(2, saver, kCores);
  // Names a place of its own while the variable is still set, to see which of the two wins.
  const char* const in_terminal[] = {"battle-sim", "--channel", "--terminal"};
  const auto terminal_channel = ParseCommandLine(3, in_terminal, kCores);
  // Cleared before the first ASSERT below. A failed ASSERT leaves the test at once, and the
  // variable would then stay set for the tests that run after it in this process.
  unsetenv("XSCREENSAVER_WINDOW");
  // The three results are checked before they are read, as std::get throws when a variant holds
  // the other alternative.
  ASSERT_TRUE(std::holds_alternative<SimOptions>(once));
  ASSERT_TRUE(std::holds_alternative<SimOptions>(again));
  ASSERT_TRUE(std::holds_alternative<SimOptions>(terminal_channel));
  EXPECT_EQ(std::get<SimOptions>(once).viewer.place.window_id, 0x400007u);
  // Each start by the screen saver must bring another game, so the seed cannot be the fixed 0 of a
  // plain "--channel".
  EXPECT_NE(std::get<SimOptions>(once).viewer.seed, std::get<SimOptions>(again).viewer.seed);
  // A place given on the line wins over the variable, so no window id is taken.
  EXPECT_FALSE(std::get<SimOptions>(terminal_channel).viewer.place.window_id);
  // With no saver window in use, the seed stays at the default 0, as in the table above.
  EXPECT_EQ(std::get<SimOptions>(terminal_channel).viewer.seed, 0u);
  // --terminal alone is still the game in the terminal.
  const char* const terminal[] = {"battle-sim", "--terminal", "--seed", "1"};
  // The 4 is the length of the array above and has to change with it.
  const auto parsed = ParseCommandLine(4, terminal, kCores);
  ASSERT_TRUE(std::holds_alternative<SimOptions>(parsed));
  // On its own --terminal is a mode; only beside --watch or --channel does it say where that mode
  // shows.
  EXPECT_EQ(std::get<SimOptions>(parsed).mode, SimMode::kTerminal);
}

// Every word of text, in order.
std::vector<std::string> WordsOf(const std::string& text) {
  // Cuts text at spaces and newlines alone, so two texts that differ just in their wrapping and
  // indentation give equal lists.
  std::vector<std::string> words;
  std::string word;
  // The space added at the end closes the last word inside the loop. Without it, "a b" would give
  // only "a".
  for (const char character : text + ' ') {
    // Other white space stays in a word: a tab or a carriage return in one of two texts would make
    // them differ.
    if (character != ' ' && character != '\n') {
      word += character;
    } else if (!word.empty()) {
      // Reached only with a word begun, so a run of spaces, as in an indented line, adds no empty
      // words.
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

// Three checks together pin down the wrapping at each width: no line too long, the longest near
// the edge, and the same words as in the widest help.
TEST(CommandLineErrorTest, HelpWrapsToTheWidth) {
  // COLUMNS unset and stdout a file: 80. The widest help has no line to wrap.
  const SimRun wide = RunBattleSim({"--help"}, {.environment = {"COLUMNS=200"}});
  // The wide help is what the others are measured against, so there is no point in going on
  // without it.
  ASSERT_EQ(wide.exit_status, 0);
  // The newline at the end shows that this usage line stays in one piece at 200 columns.
  EXPECT_NE(wide.out.find("  battle-sim --trace (--random-file FILE | --seed S) [--pauses N]\n"),
            std::string::npos);
  struct Width {
    // A whole environment entry, such as "COLUMNS=60", or empty for the case with no width given.
    std::string columns;
    // The longest line allowed, in characters.
    std::size_t widest;
  };
  // With no usable number, whether empty or "junk", the width falls back to 80.
  for (const Width& width : {Width{"", 80}, Width{"COLUMNS=80", 80}, Width{"COLUMNS=60", 60},
                             Width{"COLUMNS=40", 40}, Width{"COLUMNS=junk", 80}}) {
    RunOptions options;
    if (!width.columns.empty()) options.environment = {width.columns};
    // Unset, not inherited from the tester's shell.
    if (width.columns.empty()) options.environment = {"COLUMNS="};
    // The short form is used here and --help for the wide text, so the word comparison also shows
    // that both give the same help.
    const SimRun help = RunBattleSim({"-h"}, options);
    EXPECT_EQ(help.exit_status, 0) << width.columns;
    EXPECT_EQ(help.err, "") << width.columns;
    std::size_t widest = 0;
    for (const std::string& line : SplitLines(help.out)) {
      // Counts bytes, which equal columns as long as the help is plain ASCII.
      EXPECT_LE(line.size(), width.widest) << width.columns << ": " << line;
      widest = std::max(widest, line.size());
    }
    // Filled, not merely short: some line comes within a word of the edge.
    EXPECT_GT(widest, width.widest - 10) << width.columns;
    // Same words in the same order: wrapping may move a break, but not drop, repeat or split a
    // word.
    EXPECT_EQ(WordsOf(help.out), WordsOf(wide.out)) << width.columns << "\n" << help.out;
  }
}

// One line of --help that says which modes an option goes with.
struct OptionLine {
  std::string name;  // "--pause-ms"
  bool takes_value;  // "--pause-ms M"
  std::string with;  // "--window, --terminal, --record or --channel"
};

// Reads "  --name [VALUE]   With A, B or C: ..." into option.
bool ReadOptionLine(const std::string& line, OptionLine& option) {
  // rfind from position 0 can match only at the start, so this asks for a prefix. Usage lines and
  // "  -h, --help" fail it. On false the option may be half filled and must not be used.
  if (line.rfind("  --", 0) != 0) return false;
  // The search starts at 2, past the indent, which would otherwise be the first space found.
  const std::size_t name_end = line.find(' ', 2);
  if (name_end == std::string::npos) return false;
  option.name = line.substr(2, name_end - 2);
  std::size_t at = name_end;
  // One space sets off a value, two or more the description. In "  --pause-ms M   With" the text
  // at 12 is " M", so a value follows; in "  --json   With" it is two spaces, so none does.
  option.takes_value = line.compare(at, 2, "  ") != 0;
  // Steps over the value to the space after it: from 12 to 14 for "  --pause-ms M   With".
  if (option.takes_value) at = line.find(' ', at + 1);
  // Nothing comes after the value, so the line has no description to read.
  if (at == std::string::npos) return false;
  at = line.find_first_not_of(' ', at);
  // Descriptions that begin otherwise make no statement about modes and are left to other tests.
  if (at == std::string::npos || line.compare(at, 5, "With ") != 0) return false;
  const std::size_t colon = line.find(':', at);
  if (colon == std::string::npos) return false;
  // The text between "With ", five characters long, and the colon.
  option.with = line.substr(at + 5, colon - at - 5);
  return true;
}

// An option's help that starts "With A, B or C:" names every mode that takes
// it, and no other: the same list as its refusal with a mode that does not
// ("--pause-ms goes with --window, --terminal, --record or --channel, not
// --compare"), which the table of modes makes.
TEST(CommandLineErrorTest, HelpNamesTheModesOfOptions) {
  // The list of modes is read from a single line, up to its colon. At a narrower width a long list
  // could wrap before the colon, and that option would be skipped unnoticed.
  const SimRun help = RunBattleSim({"--help"}, {.environment = {"COLUMNS=300"}});
  ASSERT_EQ(help.exit_status, 0);
  int checked = 0;
  for (const std::string& line : SplitLines(help.out)) {
    // "  --name [VALUE]   With A, B or C: ..."
    OptionLine option;
    if (!ReadOptionLine(line, option)) continue;
    // "--record of a still" names --record.
    std::vector<std::string> modes;
    // Rebuilds the list from its words, since the help may add a note to a mode that the refusal
    // does not have.
    std::istringstream words(option.with);
    for (std::string word; words >> word;) {
      if (word == "or") continue;
      if (word.back() == ',') word.pop_back();
      // The first word that is no option ends the list: "--record of a still" stops at "of" and
      // keeps --record.
      if (word.rfind("--", 0) != 0) break;
      modes.push_back(word);
    }
    std::string listed;
    for (std::size_t index = 0; index < modes.size(); ++index) {
      // Commas between the names and " or " before the last: three modes give "A, B or C", two
      // give "A or B", one stands alone.
      if (index > 0) listed += index + 1 == modes.size() ? " or " : ", ";
      listed += modes[index];
    }
    // The two files complete --compare, so the option added last is the one thing wrong. They need
    // not exist: the refusal has to come before they are read.
    std::vector<std::string> arguments = {"--compare", "a.json", "b.json", option.name};
    // A value has to be there, or the message would be about the missing value. It need not suit
    // the option, as the mode is what must be complained of.
    if (option.takes_value) arguments.emplace_back("1");
    const SimRun refused = RunBattleSim(arguments);
    EXPECT_EQ(refused.err,
              "battle-sim: " + option.name + " goes with " + listed + ", not --compare\n")
        << line;
    ++checked;
  }
  // Guards against passing on nothing: if the layout of the help changed, ReadOptionLine could
  // reject each line and the loop would check no option at all.
  EXPECT_GE(checked, 15) << help.out;
}

// Looks for usage and option lines as whole pieces of the help, then checks that asking for help
// beside a mode gives the same text.
TEST(CommandLineErrorTest, HelpNamesEveryOption) {
  const SimRun help = RunBattleSim({"--help"}, {.environment = {"COLUMNS=200"}});
  ASSERT_EQ(help.exit_status, 0);
  const char* const kRecordUsage =
      "--record OUT (--random-file FILE | --seed S) [--format F] [--pause-ms M] [--speed X] "
      "[--from K] [--to L] [--loop] [--at N] [--scale K] [--overwrite]";
  // Each usage must fit in the 200 columns asked for above, as it is looked for in one piece.
  for (const char* usage : {
           "--trace (--random-file FILE | --seed S) [--pauses N]",
           "--games N [--first-game K] [--seed S] [--jobs J] [--max-battles B] [--json] "
           "[--records FILE] [--report FILE.html [--overwrite]]",
           "--window (--random-file FILE | --seed S) [--pause-ms M]",
           "--terminal (--random-file FILE | --seed S) [--pause-ms M]",
           kRecordUsage,
           "--watch (--random-file FILE | --seed S) [--terminal | --fullscreen] [--display-index "
           "N] "
           "[--max-pauses N]",
           "--notable N [--seed S] [--jobs J] [--max-pauses N]",
           "--channel [--notable N] [--seed S] [--jobs J] [--max-pauses N] [--pause-ms M] "
           "[--terminal | --fullscreen | --window-id ID | --root] [--display-index N]",
       }) {
    // With a newline at both ends the whole line has to match, so an option added to a mode's
    // usage fails here until the list is brought up to date.
    EXPECT_NE(help.out.find(std::string("\n  battle-sim ") + usage + "\n"), std::string::npos)
        << usage << "\n"
        << help.out;
  }
  for (const char* option : {"--trace",         "--random-file FILE",
                             "--seed S",        "--pauses N",
                             "--games N",       "--jobs J",
                             "--max-battles B", "--json",
                             "--records FILE",  "--window",
                             "--terminal",      "--pause-ms M",
                             "--record OUT",    "--format F",
                             "--from K",        "--to L",
                             "--watch",         "--notable N",
                             "--channel",       "--max-pauses N",
                             "--overwrite",     "-V, --version",
                             "-h, --help",      "--speed X",
                             "--loop",          "--at N",
                             "--scale K",       "--first-game K"}) {
    // The two spaces behind the name end it, so "--json" is not found inside a longer name, and an
    // option that gained or lost its value is noticed.
    EXPECT_NE(help.out.find(std::string("\n  ") + option + "  "), std::string::npos) << option;
  }
  // The viewer's keys must also stand on one line at this width, word for word.
  EXPECT_NE(help.out.find("Space pause/resume, + and - speed, Right/Left one frame, Page Down/Up "
                          "chapters, Home/End first/last frame, g NUMBER Enter go to a frame, ? "
                          "keys, q quit."),
            std::string::npos)
      << help.out;
  // Asked with a mode, it is the same help.
  for (const std::vector<std::string>& line :
       std::vector<std::vector<std::string>>{{"--watch", "--help"},
                                             {"--notable", "5", "-h"},
                                             {"--channel", "--terminal", "--help"},
                                             {"--help", "--bogus"}}) {
    // Asked at the same 200 columns as the help it is compared with; another width would move the
    // breaks. In the last line the help wins over an unknown option after it, which by itself gets
    // status 2.
    const SimRun asked = RunBattleSim(line, {.environment = {"COLUMNS=200"}});
    EXPECT_EQ(asked.exit_status, 0) << Shown(line);
    EXPECT_EQ(asked.err, "") << Shown(line);
    EXPECT_EQ(asked.out, help.out) << Shown(line);
  }
}

// The width comes from the terminal that stdout is connected to, where the runs above write to a
// file.
TEST(CommandLineErrorTest, HelpOnATerminalWrapsToItsWidth) {
  const SimRun wide = RunBattleSim({"--help"}, {.environment = {"COLUMNS=200"}});
  for (const unsigned short columns : {50, 72}) {
    const std::string help = RunOnTerminal({"--help"}, columns);
    std::size_t widest = 0;
    for (const std::string& line : SplitLines(help)) widest = std::max(widest, line.size());
    EXPECT_LE(widest, columns) << help;
    // With 50 columns the longest line must have 41 to 50 characters. The 10u keeps the difference
    // unsigned, like the size it is compared with.
    EXPECT_GT(widest, columns - 10u) << help;
    // The words must match those of the help written to a file, so a terminal changes the line
    // breaks and nothing else.
    EXPECT_EQ(WordsOf(help), WordsOf(wide.out)) << help;
  }
}

TEST(CommandLineErrorTest, VersionNamesLicence) {
  const SimRun version = RunBattleSim({"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.err, "");
  const std::vector<std::string> lines = SplitLines(version.out);
  // ASSERT, as the next line reads the first element, which an empty output would not have.
  ASSERT_FALSE(lines.empty());
  // BATTLE_VERSION is a string literal from the build, joined to the name by the compiler. Only
  // the start of the line is checked, so more may follow the version.
  EXPECT_EQ(lines[0].rfind("battle-sim " BATTLE_VERSION, 0), 0u) << version.out;
  EXPECT_NE(version.out.find("Licence: GPL-2.0-or-later"), std::string::npos) << version.out;
  EXPECT_NE(version.out.find("GNU Unifont"), std::string::npos) << version.out;
  const SimRun short_version = RunBattleSim({"-V"});
  EXPECT_EQ(short_version.exit_status, 0);
  EXPECT_EQ(short_version.out, version.out);
}

// On Linux each write to /dev/full fails for lack of space. Buffered output may meet that error
// only when it is flushed, so the program has to flush and check stdout before it ends, or it
// would report success for a text that was lost.
TEST(CommandLineErrorTest, HelpToAFullDiskFails) {
  for (const char* argument : {"--help", "-h", "--version", "-V"}) {
    const SimRun run = RunBattleSim({argument}, {.stdout_path = "/dev/full"});
    // Status 1, not 2: the command line was good and the output failed.
    EXPECT_EQ(run.exit_status, 1) << argument;
    EXPECT_EQ(run.err, "battle-sim: cannot write to stdout: No space left on device\n") << argument;
  }
}

}  // namespace
}  // namespace battle::sim::test
