#pragma once

#include <optional>
#include <string_view>

#include "viewer/ViewerDisplay.h"

namespace battle {

// What a key of the page means to the viewer, by the key's name as the
// browser gives it (KeyboardEvent.key): the window viewer's keys. The page's
// buttons send the same names. Nothing for keys the viewer leaves to the
// browser (Tab, shortcuts, q: a page is closed by its tab).
std::optional<ViewerInput> ViewerInputForKey(std::string_view key);

}  // namespace battle
