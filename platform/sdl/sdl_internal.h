// For the tests and benchmarks of this backend: what it holds once installed.
#pragma once

#include <SDL.h>

#include "platform/sdl/pacing.h"
#include "platform/sdl/video.h"

namespace platform::sdl {

SDL_Window* MainWindow();  // null while no window is open
const Video& CurrentVideo();
const FramePacer& CurrentPacer();

}  // namespace platform::sdl
