#pragma once

namespace battle {

// SDL wakes its own event wait by sending the window an event over a second
// connection to the X display. When the window is closed meanwhile, the
// display answers that request with a BadWindow error, and the X library's
// default handler ends the program with status 1 as SDL quits. This installs
// a handler that lets that one error go and passes every other on to the
// default. Call before SDL_Init, so that SDL's own handler passes on to it.
// Does nothing in a build without the X library.
void ForgiveWakeUpsOfClosedWindows();

}  // namespace battle
