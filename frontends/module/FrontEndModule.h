#pragma once

#include "frontends/FrontEnds.h"

namespace battle {

// battle-sim's front-ends are a shared module of their own, frontends.so: the
// table of front-ends with the window (SDL2, X11) and the terminal (ncurses)
// behind it. battle-sim links none of them and loads the module only when a
// mode opens a window or a terminal, so that its headless modes start as fast
// as a program that links the C++ library alone. (battle, which always shows
// a window or a terminal, links the table itself.)

// What the module exports, under the name kFrontEndModuleSymbol: the build it
// was made by, which must be battle-sim's own, and its table.
struct FrontEndModule {
  const char* build;
  FrontEndTable table;
};
inline constexpr const char* kFrontEndModuleSymbol = "battle_front_end_module";

// The row of kind in the module's table. The module is loaded at the first
// call, from the same place relative to the running program in the build tree
// as where it is installed. When it cannot be loaded — missing, not a module,
// of another build, or missing a library of its own — the row's open
// functions fail with the reason, in one line, which the caller says as it
// says any front-end that cannot be opened.
const FrontEnd& LoadedFrontEndOf(FrontEndKind kind);

}  // namespace battle
