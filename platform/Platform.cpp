#include "platform/Platform.h"

#include <string>

namespace battle {

void Platform::SelectScreenMode() {
  grid_.SetTextColor(15);
  grid_.ClearScreen();
}

void Platform::WriteClosingPrompt() {
  grid_.MoveCursor(TextGrid::kRows, 1);
  grid_.PrintText(std::string(TextGrid::kColumns, ' '));
  grid_.MoveCursor(TextGrid::kRows, 1);
  grid_.PrintText("Press any key to continue");
}

}  // namespace battle
