#pragma once

#include <memory>
#include <string>

#include "platform/ViewerDisplay.h"

namespace battle::watch {

// The terminal, or the window, as this build has them; nullptr with the
// reason in error when it cannot be opened.
std::unique_ptr<ViewerDisplay> OpenViewerDisplay(bool terminal, std::string& error);

}  // namespace battle::watch
