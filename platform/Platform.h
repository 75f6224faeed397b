#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/RandomSource.h"
#include "platform/TextGrid.h"

namespace battle {

// What the game asks of the machine it runs on: a text screen, one-second
// pauses that a key press cuts short, a random source, and the end of the
// program. The game calls nothing else; platforms differ only in how they show
// the shared TextGrid, how they wait, and where their random numbers come from.
class Platform {
 public:
  // The random numbers come from the source given (a SeededRandom from the
  // clock when none is); reseed_from_clock lets SeedRandomFromClock reseed a
  // SeededRandom source, which a tool replaying a fixed game turns off.
  explicit Platform(std::unique_ptr<RandomSource> random, bool reseed_from_clock);
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;
  virtual ~Platform() = default;

  // The screen: the same rules on every platform, kept by the grid.
  void ClearScreen() { grid_.ClearScreen(); }
  void SetTextColor(int attribute) { grid_.SetTextColor(attribute); }
  void MoveCursor(int row, int column) { grid_.MoveCursor(row, column); }
  void PrintText(std::string_view text) { grid_.PrintText(text); }
  void EndLine() { grid_.EndLine(); }
  void NextPrintZone() { grid_.NextPrintZone(); }

  // Selects the 80 x 30 text page: cleared, text colour 15 on black.
  void SelectScreenMode();
  // Shows everything drawn so far, then waits the given seconds or until a key
  // is pressed during the wait. Returns at once once the program has ended.
  virtual void Pause(int seconds) = 0;
  // A number uniform over [0, 1), never 1. A scripted source that runs dry
  // ends the run; the game's last steps then get filler numbers, as they do
  // once the run has ended for any other reason.
  virtual double RandomFraction();
  virtual void SeedRandomFromClock();
  // The seed SeedRandomFromClock last gave the generator, if it reseeded it:
  // with --seed, battle-sim replays the same game.
  std::optional<std::uint64_t> ClockSeedUsed() const { return clock_seed_used_; }
  // Writes "Press any key to continue" on row 30, waits for a fresh key press
  // and ends the program. The call returns; from then on IsRunning() is false
  // and the game winds down to the caller of the battle cycle.
  virtual void EndProgram() = 0;

  // False once the program has ended: after EndProgram, when the window was
  // closed, or when a tool has seen enough of the run.
  bool IsRunning() const { return running_; }
  // True when a scripted source ran dry and the run was stopped for it.
  bool RanOutOfRandomNumbers() const { return ran_out_; }
  // The status the program exits with once the game is over: 0, or what a
  // front-end that was ended by a signal owes the shell.
  virtual int ExitStatus() const { return 0; }
  const TextGrid& Grid() const { return grid_; }

 protected:
  // Blanks row 30 and writes the closing prompt there in the current colour.
  void WriteClosingPrompt();
  // Ends the run. A platform that holds a terminal or a window may let go of
  // it here; it calls this base version too.
  virtual void StopRunning() { running_ = false; }

 private:
  TextGrid grid_;
  std::unique_ptr<RandomSource> random_;
  // The seeded source that SeedRandomFromClock reseeds, if any.
  SeededRandom* clock_seeded_ = nullptr;
  std::optional<std::uint64_t> clock_seed_used_;
  SeededRandom filler_{0};
  bool ran_out_ = false;
  bool running_ = true;
};

}  // namespace battle
