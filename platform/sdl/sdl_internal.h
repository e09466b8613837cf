// For the tests and benchmarks of this backend: what it holds once installed.
#pragma once

#include <SDL.h>

#include <functional>

#include "platform/sdl/pacing.h"
#include "platform/sdl/video.h"

namespace platform::sdl {

SDL_Window* MainWindow();  // null while no window is open
const Video& CurrentVideo();
const FramePacer& CurrentPacer();
// Called after each Present with the number of pictures shown since it was set (0 first), so a
// test can act between frames as a player would. Empty: none.
void SetPresentHook(std::function<void(int frame)> hook);

}  // namespace platform::sdl
