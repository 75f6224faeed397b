// The front-ends module's one exported symbol (frontends.map hides every
// other): the table of front-ends, for battle-sim.

#include "frontends/module/FrontEndModule.h"

extern "C" const battle::FrontEndModule battle_front_end_module = {BATTLE_FRONTEND_MODULE_BUILD,
                                                                   battle::FrontEndOf};
