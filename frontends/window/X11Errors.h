#pragma once

#include <functional>

namespace battle {

// SDL wakes its own event wait by sending the window an event over a second
// connection to the X display. When the window is closed meanwhile, the
// display answers that request with a BadWindow error, and the X library's
// default handler ends the program with status 1 as SDL quits. This installs
// a handler that lets that one error go and passes every other on to the
// default. Call before SDL_Init, so that SDL's own handler passes on to it.
// Does nothing in a build without the X library.
void ForgiveWakeUpsOfClosedWindows();

// When the connection to the X display breaks mid-game (its server killed),
// the X library's handler ends the program with status 1 after one line of
// its own. This has it call last_words first, on the thread that found the
// break. Call before SDL_Init. Does nothing in a build without the X library.
void SayLastWordsWhenTheDisplayIsLost(std::function<void()> last_words);

}  // namespace battle
