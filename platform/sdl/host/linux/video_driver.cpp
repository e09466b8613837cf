// SDL's video drivers on the Linux desktop: X11, or Wayland beside it where a Wayland session runs.
#include "platform/sdl/host/video_driver.h"

#include <cstdlib>

namespace host {

const char* PreferredVideoDrivers() {
  // A real display only: without one SDL would fall back to an invisible offscreen window.
  return std::getenv("WAYLAND_DISPLAY") != nullptr ? "x11,wayland" : "x11";
}

}  // namespace host
