#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/TextGrid.h"

namespace battle::viewer {

// The viewer's keys as ? shows them, one line each; kQuitLine is left out
// where q is no key (the web page, closed by its tab).
inline constexpr std::array<std::string_view, 10> kKeyCardLines = {
    "Space         pause or play on",
    "+  -          faster, slower",
    "Right  Left   one frame on, one back",
    "PgDn  PgUp    next, previous chapter",
    "Home  End     first, last frame",
    "g 123 Enter   go to frame 123",
    "Esc           give up a frame number",
    "?  h          these keys",
    "q             quit",
    "any key closes this card",
};
inline constexpr std::size_t kQuitLine = 8;

// The page with the key card boxed over its middle rows, white on black;
// the rest of the page as it was.
Page WithKeyCard(Page page, bool quit_key);

}  // namespace battle::viewer
