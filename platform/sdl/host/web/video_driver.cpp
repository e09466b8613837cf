// SDL's video driver in the browser: the page's canvas.
#include "platform/sdl/host/video_driver.h"

namespace host {

const char* PreferredVideoDrivers() { return "emscripten"; }

}  // namespace host
