/*
 * Supplies the terminal front-end as a callback, so the terminal is opened only when
 * PlayChosenGame calls it.
 */
#include "platform/terminal/TerminalPlatform.h"
#include "tools/WatchGame.h"

namespace battle::sim {

FrontEnd TerminalFrontEnd() {
  return FrontEnd{"cannot play in the terminal",
                  [](LiveOptions live, std::string& error) -> std::unique_ptr<Platform> {
                    return TerminalPlatform::Open(std::move(live), error);
                  }};
}

}  // namespace battle::sim
