/*
 * Holds what the platforms share: the random source with its fallback, reseeding from the clock,
 * and the fixed screen texts.
 */
#include "platform/Platform.h"

#include <string>

namespace battle {

Platform::Platform(std::unique_ptr<RandomSource> random, bool reseed_from_clock)
    : random_(std::move(random)) {
  if (!random_) random_ = std::make_unique<SeededRandom>(ClockSeed());
  // Stays null for a source of another type, which makes SeedRandomFromClock do nothing.
  if (reseed_from_clock) clock_seeded_ = dynamic_cast<SeededRandom*>(random_.get());
}

double Platform::RandomFraction() {
  if (running_) {
    if (const auto fraction = random_->Next()) return *fraction;
    ran_out_ = true;
    StopRunning();
  }
  return filler_.NextFraction();
}

void Platform::SeedRandomFromClock() {
  if (clock_seeded_ == nullptr) return;
  clock_seed_used_ = ClockSeed();
  clock_seeded_->Reseed(*clock_seed_used_);
}

void Platform::SelectScreenMode() {
  grid_.SetTextColor(15);
  grid_.ClearScreen();
}

void Platform::WriteClosingPrompt() {
  grid_.MoveCursor(TextGrid::kRows, 1);
  grid_.PrintText(std::string(TextGrid::kColumns, ' '));
  // Printing the blanks moved the cursor, so it is set again before the prompt.
  grid_.MoveCursor(TextGrid::kRows, 1);
  grid_.PrintText("Press any key to continue");
}

}  // namespace battle
