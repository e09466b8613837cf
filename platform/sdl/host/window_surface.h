// Where the software presenter draws: 32-bit XRGB pixels (0x00RRGGBB) of the window's size, which
// keep what was drawn into them from one frame to the next, and the bands of them that changed
// sent to the screen. On the desktops that is SDL's window surface; in the browser the page's
// canvas itself, since SDL's surface there would convert, copy and send the whole window every
// frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace host {

struct SurfaceBand {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

struct SurfacePixels {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  std::size_t pitch = 0;  // in pixels
  // The pixels do not hold the last frame's drawing (a new surface or size): draw and send it all.
  bool fresh = false;
};

class WindowSurface {
 public:
  virtual ~WindowSurface() = default;
  // The pixels to draw this frame into; false when the window has none just now. After a true
  // return, End must follow.
  virtual bool Begin(SurfacePixels& out) = 0;
  // Sends the `count` bands drawn since Begin, or the whole window with `whole`. False when the
  // screen did not take them (the next frame should send the whole window again).
  virtual bool End(const SurfaceBand* bands, int count, bool whole) = 0;
};

// The window's surface, or null and the reason in `error` where the window can have none (then
// only SDL's renderer can draw into it).
std::unique_ptr<WindowSurface> OpenWindowSurface(SDL_Window* window, std::string& error);

}  // namespace host
