// Shared objects that battle-sim may find where its front-ends module should
// be: one of another build (BATTLE_STAND_IN_BUILD), whose table must never be
// called, and one that exports no table at all.

#include <cstdlib>

#include "frontends/module/FrontEndModule.h"

#ifdef BATTLE_STAND_IN_BUILD
namespace {
const battle::FrontEnd& NeverCalled(battle::FrontEndKind /*kind*/) { std::abort(); }
}  // namespace

extern "C" const battle::FrontEndModule battle_front_end_module = {BATTLE_STAND_IN_BUILD,
                                                                   NeverCalled};
#else
extern "C" int battle_not_a_front_end_module() { return 0; }
#endif
