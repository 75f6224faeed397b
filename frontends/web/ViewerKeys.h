#pragma once

#include <optional>
#include <string_view>

#include "viewer/ViewerDisplay.h"

namespace battle {

// What a key of the page means to the viewer, by the key's name as the
// browser gives it (KeyboardEvent.key): the window viewer's keys but q (a
// page is closed by its tab). The page's buttons send the same names. Any
// other key is kOther, which closes the key card; the browser still has it.
// Nothing for Shift and the like, which are held for another key.
std::optional<ViewerInput> ViewerInputForKey(std::string_view key);

}  // namespace battle
