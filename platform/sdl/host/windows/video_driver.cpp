// SDL's video drivers on Windows: its own, chosen by SDL.
#include "platform/sdl/host/video_driver.h"

namespace host {

const char* PreferredVideoDrivers() { return nullptr; }

}  // namespace host
