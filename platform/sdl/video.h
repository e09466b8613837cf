// The window and its presentation: the window itself, and the presenter that draws the picture
// into it, chosen when the window opens (presenter.h): SDL's renderer where real graphics hardware
// draws, the CPU into the window's surface otherwise, unless a setting forces either.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/sdl/layout.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/sdl_backend.h"

namespace platform::sdl {

class Video {
 public:
  ~Video() { Close(); }

  // Starts SDL's video once; false (and the reason in error()) when there is no display.
  bool Start();
  const std::string& error() const { return error_; }

  // Fullscreen on the desktop as it is (no mode change), or the window ToggleFullscreen gives.
  bool Open(const char* caption_utf8);
  void set_start_windowed(bool windowed) { start_windowed_ = windowed; }
  // Take effect at the next Open.
  void set_renderer(Settings::Renderer renderer) { renderer_setting_ = renderer; }
  void set_vsync(Settings::Vsync vsync) { vsync_setting_ = vsync; }
  void Close();
  bool is_open() const { return window_ != nullptr; }
  SDL_Window* window() const { return window_; }

  // The desktop's size, once started (640 x 480 before).
  int DesktopWidth();
  int DesktopHeight();

  void SetCursorVisible(bool visible);
  // Fullscreen <-> a resizable window, twice the picture's size where that fits.
  void ToggleFullscreen();
  bool is_fullscreen() const;
  // What the presenter must know of the window's events: a device reset, lost contents, a new
  // size, another display.
  void HandleEvent(const SDL_Event& event);

  // Draws the picture and hands it to the display; waits only with vsync.
  void Show(const Picture& picture);
  const Layout& last_layout() const;
  // "software", or the SDL renderer's name; empty while no window is open.
  const char* renderer_name() const { return presenter_ ? presenter_->name() : ""; }
  // One line on the choice, for debug output.
  const std::string& presenter_description() const { return description_; }
  bool vsync() const { return presenter_ && presenter_->vsync(); }

 private:
  // False when neither way can show anything.
  bool ChoosePresenter();
  // The refresh rate of the window's display in Hz; 0 when unknown.
  double RefreshRate() const;
  // 2 where twice the picture fits the display's usable area, else 1.
  int WindowScale(int display, int width, int height) const;

  bool started_ = false;
  std::string error_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  std::string description_;
  Settings::Renderer renderer_setting_ = Settings::Renderer::kAuto;
  Settings::Vsync vsync_setting_ = Settings::Vsync::kAuto;
  int picture_w_ = 0, picture_h_ = 0;
  bool start_windowed_ = false;
  bool windowed_once_ = false;
};

}  // namespace platform::sdl
