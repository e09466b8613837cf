// How a finished picture reaches the window. Two ways, one picture: SDL's renderer (textures on
// the GPU), or the window's own surface filled by the CPU (picture_scaler.h), which costs far less
// where OpenGL itself runs in software. Video owns the window and picks one (see ChooseSoftware).
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/sdl/layout.h"
#include "platform/sdl/sdl_backend.h"

namespace platform::sdl {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // "software" for the window surface; the SDL renderer's name ("opengl", ...) otherwise.
  virtual const char* name() const = 0;
  // Draws the picture and hands it to the display. Waits only with vsync.
  virtual void Show(const Picture& picture) = 0;
  // The window's contents were lost or its size changed: everything is drawn again.
  virtual void WindowChanged() {}
  // The GPU's textures are gone (a device reset); they are made again on the next frame.
  virtual void DeviceReset() {}
  virtual bool vsync() const { return false; }
  // Turns vsync on or off where the presenter has it.
  virtual void SetVsync(bool) {}
  const Layout& last_layout() const { return layout_; }

 protected:
  Layout layout_;
};

// SDL's renderer on the window (accelerated, else SDL's own software renderer when
// `allow_sdl_software`), with vsync if asked; null, and the reason in `error`, when none can be
// made. `hardware` says whether real graphics hardware draws: SDL calls the renderer accelerated,
// and for OpenGL its GL_RENDERER string is not a software rasteriser's.
std::unique_ptr<Presenter> MakeGpuPresenter(SDL_Window* window, bool vsync, bool allow_sdl_software,
                                            bool& hardware, std::string& description,
                                            std::string& error);
// The window surface, filled by the CPU; null, and the reason in `error`, where the window has
// none. SDL_HINT_FRAMEBUFFER_ACCELERATION must be "0" before the window's first surface, or SDL
// would put a renderer of its own behind it.
std::unique_ptr<Presenter> MakeSoftwarePresenter(SDL_Window* window, std::string& error);

// Whether an OpenGL GL_RENDERER string names a software rasteriser (Mesa's llvmpipe, softpipe,
// swrast, or any "Software Rasterizer").
bool IsSoftwareGlRenderer(std::string_view gl_renderer);

// Whether the software presenter is used: forced either way, or in auto when the GPU renderer
// is not drawn by hardware (or there is none).
bool ChooseSoftware(Settings::Renderer setting, bool gpu_available, bool gpu_hardware);

// Whether vsync is asked of the GPU renderer: on, off, or in auto when the display's refresh
// rate is known and within 0.5 Hz of 60, so that the game keeps its 60 frames a second.
bool WantVsync(Settings::Vsync setting, double refresh_hz);

}  // namespace platform::sdl
